/*
 * Stores each column's five-digit view code in a vector and reads its digits by division. setCode
 * and cycleGrouping grow the vector as needed, while applyOrdering rewrites the key, direction and
 * total digits of every existing column together and keeps d5. keyColumns, totalColumns and
 * orderByLines read back what applyOrdering wrote.
 */
#include "query_tool/ViewCodes.h"

#include <map>

namespace brivalo::query_tool {

void ViewCodes::resize(int columns) {
    // A negative count gives no codes; new codes start at 0.
    m_codes.resize(size_t(std::max(0, columns)), 0);
}

int ViewCodes::code(int column) const {
    // An out-of-range column reads 0: not in the key, no total, plain grouping.
    return column >= 0 && column < size() ? m_codes[size_t(column)] : 0;
}

void ViewCodes::setCode(int column, int value) {
    // Writing past the end grows the codes; a negative column is ignored.
    if (column >= size())
        resize(column + 1);
    if (column >= 0)
        m_codes[size_t(column)] = value;
}

void ViewCodes::cycleGrouping(int column) {
    const int current = code(column);
    // Only d5 changes: 10212 becomes 10210 + (2 + 1) % 3 = 10210.
    setCode(column, current - current % 10 + (grouping(column) + 1) % 3);
}

bool ViewCodes::hasKey() const {
    for (int c : m_codes)
        if (c >= 100)
            return true;
    return false;
}

bool ViewCodes::anyDescending() const {
    // Above 9999 means d1 is set.
    for (int c : m_codes)
        if (c > 9999)
            return true;
    return false;
}

QList<int> ViewCodes::keyColumns() const {
    // The map orders columns by key position; with a duplicate position, emplace keeps the first
    // column.
    std::map<int, int> byPosition;
    for (int column = 0; column < size(); ++column)
        if (keyPosition(column) > 0)
            byPosition.emplace(keyPosition(column), column);
    QList<int> key;
    for (const auto& [position, column] : byPosition)
        key << column;
    return key;
}

QSet<int> ViewCodes::totalColumns() const {
    QSet<int> totals;
    for (int column = 0; column < size(); ++column)
        if (total(column))
            totals.insert(column);
    return totals;
}

void ViewCodes::applyOrdering(const QList<int>& key, bool descendingOrder, const QSet<int>& totals) {
    for (int column = 0; column < size(); ++column) {
        const qsizetype at = key.indexOf(column);
        int value = 0;
        // Columns past the 31st key entry get no key digits; the third key column, descending,
        // gets 10000 + 300.
        if (at >= 0 && at < kMaxKeyColumns)
            value = (descendingOrder ? 10000 : 0) + int(at + 1) * 100;
        if (totals.contains(column))
            value += 10;
        // Only existing codes are written; the key is not allowed to grow the vector.
        m_codes[size_t(column)] = value + grouping(column);
    }
}

QStringList ViewCodes::orderByLines() const {
    const QList<int> key = keyColumns();
    if (key.isEmpty())
        return {};
    QStringList lines{"ORDER BY"};
    // Key columns 2 then 0, ascending, give "ORDER BY", "3, ", "1".
    for (qsizetype k = 0; k < key.size(); ++k)
        lines << QString::number(key[k] + 1) + (descending(key[k]) ? " DESCENDING" : "") +
                     (k + 1 < key.size() ? ", " : "");
    return lines;
}

} // namespace brivalo::query_tool
