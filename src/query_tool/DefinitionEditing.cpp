/*
 * Applies the definition view's keys and small dialogs to the field table (TabIntTmp) of a
 * QueryDefinition. The row edits (show flag, parentheses, name, edited condition) change the table
 * in place and do nothing on a locked definition or on a row that isEditable refuses. The dialog
 * builders change nothing themselves: they return a ConditionChange holding the new text or a
 * refusal message, and the caller applies it. conditionValue is how the range and value dialogs
 * turn typed values into condition text. insertGroupedSum writes straight into the table, moving
 * to another column row when the column's own row already has a condition.
 */
#include "query_tool/DefinitionEditing.h"

#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "query_tool/ConditionText.h"
#include "query_tool/QueryToolTexts.h"

#include <QRegularExpression>

namespace brivalo::query_tool::editing {

// Only kinds Hidden and Shown swap. Frozen, header, lock and join-key rows return false and stay
// as they are.
bool toggleShown(QueryDefinition& definition, int row) {
    // The row is checked before at(), which would throw on an index outside the vector.
    if (definition.locked() || row < 0 || row >= definition.TabIntTmp().size())
        return false;
    FieldRow& r = definition.TabIntTmp().at(row);
    if (r.Mostra == mostra::Shown)
        r.Mostra = mostra::Hidden;
    else if (r.Mostra == mostra::Hidden)
        r.Mostra = mostra::Shown;
    else
        return false;
    return true;
}

// Only Hidden and Shown rows flip; every other kind is left alone. The result is true whenever the
// definition is unlocked, even if no row changed.
bool showAll(QueryDefinition& definition, bool shown) {
    if (definition.locked())
        return false;
    for (int i = 0; i < definition.TabIntTmp().size(); ++i) {
        FieldRow& r = definition.TabIntTmp().at(i);
        if (shown && r.Mostra == mostra::Hidden)
            r.Mostra = mostra::Shown;
        else if (!shown && r.Mostra == mostra::Shown)
            r.Mostra = mostra::Hidden;
    }
    return true;
}

// The result says whether the cell should open for typing. "" becomes "(" (true); "(X>1" becomes
// "(X>1)" (false, since the parenthesis is now closed); "X>1" becomes "(X>1" (true).
bool parentheses(QueryDefinition& definition, int row) {
    if (!definition.isEditable(row))
        return false;
    QString& condition = definition.TabIntTmp().at(row).Condizione;
    if (condition.isEmpty()) {
        condition = "(";
        return true;
    }
    if (condition.startsWith('(')) {
        // The cut keeps the text within kConditionLength (1024), so at the limit the added ")" is
        // lost.
        condition = (condition + ")").left(FieldTable::kConditionLength);
        return false;
    }
    // A condition already 1024 characters long loses its last character here.
    condition = ("(" + condition).left(FieldTable::kConditionLength);
    return true;
}

void appendName(QueryDefinition& definition, int row) {
    if (!definition.isEditable(row))
        return;
    FieldRow& r = definition.TabIntTmp().at(row);
    // The name is appended with no separator: the condition "(" and the name IMPORTO give
    // "(IMPORTO".
    r.Condizione = (r.Condizione + r.Nome).left(FieldTable::kConditionLength);
}

bool setCondition(QueryDefinition& definition, int row, const QString& condition) {
    if (!definition.isEditable(row))
        return false;
    // Line breaks are turned into blanks before the cut, so a CR LF pair counts as one character
    // towards the 1024.
    definition.TabIntTmp().at(row).Condizione =
        lineBreaksToBlanks(condition).left(FieldTable::kConditionLength);
    return true;
}

std::optional<QString> conditionValue(TypeGroup group, const QString& value) {
    // The trimmed text is used only for the number and date checks. A text value is written from
    // the untrimmed input, so its blanks stay inside the literal.
    const QString text = value.trimmed();
    switch (group) {
    case TypeGroup::Numeric: {
        const auto number = text::Decimal::parse(text);
        if (!number)
            return std::nullopt;
        // The number is written by Decimal's own toString, not as the user typed it.
        return number->toString();
    }
    case TypeGroup::Date: {
        const QDate date = text::textToDate(text);
        if (!date.isValid())
            return std::nullopt;
        // A valid date is always written as two-digit day, two-digit month and four-digit year
        // between apostrophes, whatever form textToDate accepted.
        return "'" + date.toString("dd/MM/yyyy") + "'";
    }
    case TypeGroup::LongText:
    case TypeGroup::Text:
        break;
    }
    return sqlLiteral(value);
}

// With both sides blank nothing changes and no message is given. A blank side gets an empty but
// present value, so only a value that fails conditionValue refuses the range.
ConditionChange rangeCondition(const QString& name, TypeGroup group, const QString& initial,
                               const QString& final) {
    const bool hasInitial = !initial.trimmed().isEmpty();
    const bool hasFinal = !final.trimmed().isEmpty();
    if (!hasInitial && !hasFinal)
        return ConditionChange::none();
    const auto a = hasInitial ? conditionValue(group, initial) : std::optional<QString>(QString());
    const auto b = hasFinal ? conditionValue(group, final) : std::optional<QString>(QString());
    if (!a || !b)
        return ConditionChange::refused(texts::kRangeInvalid);
    if (hasInitial && hasFinal) {
        bool after = false;
        if (group == TypeGroup::Numeric)
            after = *text::Decimal::parse(initial.trimmed()) > *text::Decimal::parse(final.trimmed());
        else if (group == TypeGroup::Date)
            after = text::textToDate(initial.trimmed()) > text::textToDate(final.trimmed());
        else
            after = initial > final; // character codes
        if (after)
            return ConditionChange::refused(texts::kRangeInvalid);
    }
    if (hasInitial && hasFinal)
        return {"(" + name + ">=" + *a + ")AND(" + name + "<=" + *b + ")", {}};
    if (hasInitial)
        return {"(" + name + ">=" + *a + ")", {}};
    return {"(" + name + "<=" + *b + ")", {}};
}

bool isResultName(const QString& name) {
    // A letter followed by up to 30 more characters, so at most 31 in all.
    static const QRegularExpression plain("^[A-Za-z][A-Za-z0-9_]{0,30}$");
    return plain.match(name).hasMatch();
}

ConditionChange formulaCondition(const QString& formula, const QString& resultName) {
    if (formula.trimmed().isEmpty())
        return ConditionChange::refused(texts::kFormulaMissing);
    const QString name = resultName.trimmed();
    if (!name.isEmpty() && !isResultName(name))
        return ConditionChange::refused(texts::kResultNameInvalid);
    // Formula "A+B" with name TOT gives "(CALC (A+B) AS TOT)"; an empty name leaves out the AS
    // part. The text is not cut to the condition length here.
    return {"(CALC (" + lineBreaksToBlanks(formula) + ")" + (name.isEmpty() ? QString() : " AS " + name) +
                ")",
            {}};
}

ConditionChange extractionCondition(const QString& dateColumn, std::optional<DatePart> part,
                                    const QString& resultName) {
    // The checks run in this order and the first that fails gives its message.
    if (dateColumn.isEmpty())
        return ConditionChange::refused(texts::kChooseDateField);
    if (!part)
        return ConditionChange::refused(texts::kChoosePart);
    const QString name = resultName.trimmed();
    if (name.isEmpty())
        return ConditionChange::refused(texts::kResultNameMissing);
    if (!isResultName(name))
        return ConditionChange::refused(texts::kResultNameInvalid);
    // Year, column DATA and name ANNO give "(EXTRACT (YEAR from DATA)) AS ANNO".
    return {QString("(EXTRACT (%1 from %2)) AS %3")
                .arg(*part == DatePart::Year ? "YEAR" : "MONTH", dateColumn, name),
            {}};
}

ConditionChange valueCondition(const QString& name, TypeGroup group, const QString& value) {
    const auto written = conditionValue(group, value);
    if (!written)
        return ConditionChange::refused(texts::kValueInvalid);
    // The text "abc" on column X gives "(X='abc')".
    return {"(" + name + "=" + *written + ")", {}};
}

SumPlacement insertGroupedSum(QueryDefinition& definition, const QString& column, const QString& title) {
    FieldTable& table = definition.TabIntTmp();
    const int own = table.indexOf(column);
    // An unknown or non-editable column returns the default placement: row -1 with no warning.
    if (own < 0 || !definition.isEditable(own))
        return {};
    // Column IMPORTO with title TOT gives "(Calc (Sum(IMPORTO)) as TOT)".
    const QString condition = "(Calc (Sum(" + column + ")) as " + title + ")";
    if (table.at(own).Condizione.trimmed().isEmpty()) {
        table.at(own).Condizione = condition;
        return {own, {}};
    }
    // The column keeps its filter; the sum may stand on any column row without a condition,
    // a hidden one first.
    int free = -1;
    // The first hidden column row without a condition wins at once. Otherwise the first free shown
    // or frozen row is kept, because isColumn counts frozen rows too.
    for (int i = 0; i < table.size(); ++i) {
        const FieldRow& r = table.at(i);
        if (!r.isColumn() || !r.Condizione.trimmed().isEmpty())
            continue;
        if (r.Mostra == mostra::Hidden) {
            free = i;
            break;
        }
        if (free < 0)
            free = i;
    }
    if (free < 0)
        return {-1, QString(texts::kSumNoFreeRow).arg(column)};
    table.at(free).Condizione = condition;
    // The warning names both the column and the row that received the sum.
    return {free, QString(texts::kSumKeepsCondition).arg(column, table.at(free).Nome)};
}

// Columns come from the metadata of the main table, filtered by isNumeric, and are sorted
// case-sensitively by QStringList::sort.
QStringList summableColumns(const QueryDefinition& definition) {
    QStringList names;
    for (const ColumnMeta& c : definition.metadata().columns(definition.mainTable()))
        if (c.type.isNumeric())
            names << c.name;
    names.sort();
    return names;
}

} // namespace brivalo::query_tool::editing
