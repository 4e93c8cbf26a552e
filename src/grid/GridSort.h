#pragma once
// The sort a grid applies when the user double-clicks column titles: one column (single
// mode) or several in order (multi mode, Ctrl held), each ascending (1) or descending (2).
// The sort is kept in the layout rows: ORDINAMENTO holds the direction in single mode and
// (entry + 1) x 10, negated when descending, in multi mode.

#include "grid/LayoutStore.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace brivalo::grid {

struct SortEntry {
    QString field;      // upper case
    QString expression; // what ORDER BY names: custom decoding, origin or field name
    int column = -1;    // field index in the data set
    int direction = 1;  // 1 ascending, 2 descending

    bool operator==(const SortEntry&) const = default;
};

class GridSort {
public:
    enum class Mode { Undetermined = 0, Single = 1, Multi = 2 };

    Mode mode() const { return m_mode; }
    bool isEmpty() const { return m_entries.empty(); }
    /// Single mode: at most one entry; multi mode: the entries in order.
    const std::vector<SortEntry>& entries() const { return m_entries; }
    const SortEntry* entryFor(const QString& field) const;
    int indexOf(const QString& field) const;

    /// The sort after a double click on a column title, Ctrl held or not.
    GridSort afterTitleClick(const SortEntry& clicked, bool ctrl) const;
    /// The sort stored in a grid's layout rows (mode, entries, directions). Each row's
    /// expression is chosen by `expressionOf(row)`; rows for which it gives nothing are skipped.
    static GridSort fromLayout(const std::vector<LayoutRow>& rows,
                               const std::function<std::optional<SortEntry>(const LayoutRow&)>& entryOf);
    /// ORDINAMENTO of a field's layout row.
    std::optional<int> ordinamento(const QString& field) const;
    void clear();

    bool operator==(const GridSort&) const = default;

private:
    Mode m_mode = Mode::Undetermined;
    std::vector<SortEntry> m_entries;
};

} // namespace brivalo::grid
