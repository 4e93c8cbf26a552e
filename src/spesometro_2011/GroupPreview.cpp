/*
 * Holds one counterpart's registrations in an in-memory table and decides whether the selected
 * ones form a group. The table's columns copy the statement's first journal columns, followed by
 * the amount and the selection mark. defineColumns must run before append, because it creates the
 * fields and caches the indexes of the amount and of S. The selection methods read and write S
 * through that cached index. creaGruppo feeds the selected rows into a GroupTally and keeps the
 * reference and the total only when the group is accepted.
 */
#include "spesometro_2011/GroupPreview.h"

#include "platform/firebird/Statement.h"
#include "spesometro_2011/GroupTally.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro_2011 {

using memtable::FieldDef;
using memtable::FieldType;
using text::Decimal;

GroupPreview::GroupPreview(Threshold threshold, bool force)
    : m_threshold(std::move(threshold)), m_force(force) {}

// Column types follow the statement: dates become Date, and numerics with a negative scale become
// Decimal with that many digits (scale -2 gives 2 decimals). Numerics with scale 0 or more become
// LargeInt, and any other column keeps FieldDef's default type.
void GroupPreview::defineColumns(const firebird::Statement& statement, int journalColumns) {
    for (int i = 0; i < journalColumns; ++i) {
        const firebird::ColumnInfo& c = statement.column(i);
        FieldDef field{c.name};
        if (c.isDate())
            field.type = FieldType::Date;
        else if (c.isNumeric())
            field = c.scale < 0 ? FieldDef{c.name, FieldType::Decimal, -c.scale}
                                : FieldDef{c.name, FieldType::LargeInt};
        m_table.addField(field);
    }
    // The two extra fields follow the journal columns, so append must push its values in the same
    // order: journal values, then the amount, then the mark.
    m_table.addField({kAmountField, FieldType::Decimal, 2});
    m_table.addField({kSelectedField, FieldType::SmallInt});
    // Both indexes stay -1 until this runs.
    m_amountField = m_table.fieldIndex(kAmountField);
    m_selectedField = m_table.fieldIndex(kSelectedField);
}

void GroupPreview::append(const firebird::Statement& statement, int journalColumns, const Decimal& amount) {
    QVariantList values;
    for (int i = 0; i < journalColumns; ++i)
        values << statement.value(i);
    // Every appended row starts selected.
    values << QVariant::fromValue(amount) << 1;
    m_table.append(values);
}

void GroupPreview::toggle(int row) {
    // Any value other than 1 counts as not selected, so toggling such a row writes 1.
    m_table.setValue(row, m_selectedField, isSelected(row) ? 0 : 1);
}

void GroupPreview::selectAll(bool selected) {
    for (int row = 0; row < m_table.recordCount(); ++row)
        m_table.setValue(row, m_selectedField, selected ? 1 : 0);
}

bool GroupPreview::isSelected(int row) const {
    return m_table.value(row, m_selectedField).toInt() == 1;
}

std::vector<int> GroupPreview::selectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_table.recordCount(); ++row)
        if (isSelected(row))
            rows.push_back(row);
    return rows;
}

QString GroupPreview::registrationCode(int row) const {
    return textOf(m_table.value(row, "CODICEINTERNO"));
}

Decimal GroupPreview::amount(int row) const {
    return amountOf(m_table.value(row, m_amountField));
}

// The tests run in this order: no selection, no amount beyond a cent, total below the threshold.
// For example, selected amounts of 0.01 and -0.01 give AllZero even though rows are selected.
GroupPreview::Outcome GroupPreview::creaGruppo() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return Outcome::NoneSelected;
    GroupTally tally;
    for (int row : rows)
        tally.add(registrationCode(row), amount(row));
    if (tally.nonZero() == 0)
        return Outcome::AllZero;
    if (!tally.accepted(m_threshold, m_force))
        return Outcome::BelowThreshold;
    // Reference and total change only on Created, so a refusal leaves the previous values.
    m_reference = tally.reference();
    m_total = tally.total();
    return Outcome::Created;
}

QString GroupPreview::message(Outcome outcome) {
    switch (outcome) {
    case Outcome::NoneSelected:
        return kNoneSelected;
    case Outcome::AllZero:
        return kAllZero;
    case Outcome::BelowThreshold:
        return kBelowThreshold;
    case Outcome::Created:
        break;
    }
    // Created has no message and yields an empty string.
    return {};
}

} // namespace brivalo::spesometro_2011
