#pragma once
// What the keys and the small dialogs of the definition view do to the field table: the
// show flag (F3), parentheses (F4), the row's name (F5), and the conditions the range (F6),
// formula (F7), extraction (F8), condition editor (F9), value (F10) and grouped-sum
// dialogs write. Every value a dialog puts into a condition follows one rule: a number is
// checked and written with a point, a date is checked and written day first between
// apostrophes (the composition sends it month first), any other value is written as an SQL
// literal; the composition then binds those literals as values.

#include "query_tool/QueryDefinition.h"

#include <QString>
#include <optional>

namespace brivalo::query_tool {

/// A dialog's outcome: the new condition, or the message that refused the input; neither
/// when nothing changes.
struct ConditionChange {
    std::optional<QString> condition;
    QString message;

    static ConditionChange refused(const QString& text) { return {std::nullopt, text}; }
    static ConditionChange none() { return {}; }
};

enum class DatePart { Year, Month };

namespace editing {

/// F3 and double click: a shown column becomes hidden and back; other kinds stay. False
/// when nothing changed (locked, or not a column of kind 0 or 1).
bool toggleShown(QueryDefinition& definition, int row);
/// "&Seleziona Tutto" / "&Deselez. Tutto"; false (nothing changed) while locked.
bool showAll(QueryDefinition& definition, bool shown);
/// F4; true when the cell should open for typing.
bool parentheses(QueryDefinition& definition, int row);
/// F5: the row's name appended to its condition.
void appendName(QueryDefinition& definition, int row);
/// Stores an edited condition (F9 or typing) on a row that may be edited: line breaks become
/// blanks, the text is cut to 1024 characters. False on a row that refuses editing.
bool setCondition(QueryDefinition& definition, int row, const QString& condition);

/// A value as a condition writes it for a column of this group: a number with a point, a
/// date "dd/mm/yyyy" between apostrophes, a text as an SQL literal. Nothing when the value
/// does not fit the column.
std::optional<QString> conditionValue(TypeGroup group, const QString& value);

/// F6 ("Range Valori"): both, one or neither value.
ConditionChange rangeCondition(const QString& name, TypeGroup group, const QString& initial,
                               const QString& final);
/// F7 ("Inserisci Formule").
ConditionChange formulaCondition(const QString& formula, const QString& resultName);
/// F8 ("Estrazione anni e mesi"): the checks in the dialog's order.
ConditionChange extractionCondition(const QString& dateColumn, std::optional<DatePart> part,
                                    const QString& resultName);
/// F10: "(N=v)" or "(N='v')".
ConditionChange valueCondition(const QString& name, TypeGroup group, const QString& value);
/// Whether a name can follow AS: a letter, then letters, digits or "_", at most 31.
bool isResultName(const QString& name);

/// "Inserisci somma con raggruppamento corrente": the sum goes to the row of the column; a
/// row that already has a condition keeps it, the sum then goes to a column row without a
/// condition and the returned warning says where (or that there was none).
struct SumPlacement {
    int row = -1;    ///< the row that got the sum, -1 when none
    QString warning; ///< empty when the sum went to the column's own row
};
SumPlacement insertGroupedSum(QueryDefinition& definition, const QString& column, const QString& title);
/// The main table's columns the grouped sum offers (small integer, integer, float, decimal,
/// large integer), sorted.
QStringList summableColumns(const QueryDefinition& definition);

} // namespace editing
} // namespace brivalo::query_tool
