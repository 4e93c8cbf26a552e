#pragma once
// The view code the query tool keeps for each column of a result (by the column's position,
// from 0 here): five decimal digits d1 d2 d3 d4 d5 read as one number.
//   d1     1 when the column is in the sort key and sorted descending
//   d2 d3  the column's position in the sort key, 01 to 31 (00: not in the key)
//   d4     1 when a total of the column ends a printout
//   d5     digit grouping of the result grid: 0 plain, 1 two decimals with thousands
//          separators, 2 no decimals with thousands separators
// The codes start at zero and keep their values across the runs of one window.

#include <QList>
#include <QSet>
#include <QStringList>
#include <vector>

namespace brivalo::query_tool {

class ViewCodes {
public:
    static constexpr int kMaxKeyColumns = 31;

    /// As many codes as the result has columns; existing codes keep their values.
    void resize(int columns);
    int size() const { return int(m_codes.size()); }
    int code(int column) const;
    void setCode(int column, int code);

    bool descending(int column) const { return code(column) / 10000 == 1; }
    int keyPosition(int column) const { return code(column) / 100 % 100; }
    bool total(int column) const { return code(column) / 10 % 10 == 1; }
    int grouping(int column) const { return code(column) % 10; }
    /// F5: 0 -> 1 -> 2 -> 0.
    void cycleGrouping(int column);

    bool hasKey() const;
    bool anyDescending() const;
    /// The key columns in key order.
    QList<int> keyColumns() const;
    QSet<int> totalColumns() const;

    /// "&Aggiorna" of the ordering dialog: the key (columns in key order), its direction and
    /// the columns with a total; the grouping digits stay.
    void applyOrdering(const QList<int>& key, bool descendingOrder, const QSet<int>& totals);
    /// "ORDER BY" and one line per key column: its position in the result (from 1), with
    /// " DESCENDING" when that column is sorted descending, ", " after every line but the last.
    /// Empty without a key.
    QStringList orderByLines() const;

private:
    std::vector<int> m_codes;
};

} // namespace brivalo::query_tool
