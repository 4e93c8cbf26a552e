/*
 * Implements the field table's appends, numbering and lookups over its row vector. Names and
 * conditions are cut to kNameLength and kConditionLength on append. A new number follows the last
 * row's number, so renumber is what restores 1..n after rows are removed or reordered.
 */
#include "query_tool/FieldTable.h"

namespace brivalo::query_tool {

int FieldTable::append(const QString& nome, int mostraValue, const QString& condizione) {
    // The number is the last row's plus one, not the count: rows numbered 1, 2, 5 give the new row
    // 6.
    m_rows.push_back(
        {lastNumero() + 1, nome.left(kNameLength), mostraValue, condizione.left(kConditionLength)});
    return size() - 1;
}

void FieldTable::renumber() {
    int n = 0;
    for (FieldRow& row : m_rows)
        row.Numero = ++n;
}

int FieldTable::indexOf(const QString& nome) const {
    for (int i = 0; i < size(); ++i)
        if (at(i).Nome == nome)
            return i;
    return -1;
}

QStringList FieldTable::columnNames() const {
    QStringList names;
    for (const FieldRow& row : m_rows)
        if (row.Mostra == mostra::Hidden || row.Mostra == mostra::Shown)
            names << row.Nome;
    return names;
}

int FieldTable::nextLock(int from) const {
    // A negative start is treated as 0.
    for (int i = std::max(0, from); i < size(); ++i)
        if (at(i).Mostra == mostra::Lock)
            return i;
    return -1;
}

bool FieldTable::hasShownColumn() const {
    for (const FieldRow& row : m_rows)
        if (row.Mostra == mostra::Shown)
            return true;
    return false;
}

} // namespace brivalo::query_tool
