#include "grid/GridSort.h"

#include <algorithm>
#include <cstdlib>

namespace brivalo::grid {

const SortEntry* GridSort::entryFor(const QString& field) const {
    const int i = indexOf(field);
    return i < 0 ? nullptr : &m_entries[size_t(i)];
}

int GridSort::indexOf(const QString& field) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

GridSort GridSort::afterTitleClick(const SortEntry& clicked, bool ctrl) const {
    GridSort next = *this;
    if (next.m_mode == Mode::Undetermined)
        next.m_mode = Mode::Single;
    if (ctrl && next.m_mode == Mode::Single) {
        next.m_mode = Mode::Multi; // the single sort becomes the first entry
    } else if (!ctrl && next.m_mode == Mode::Multi) {
        next.m_mode = Mode::Single; // the first entry becomes the sort
        if (next.m_entries.size() > 1)
            next.m_entries.resize(1);
    }
    if (next.m_mode == Mode::Single) {
        SortEntry entry = clicked;
        const SortEntry* current = next.m_entries.empty() ? nullptr : &next.m_entries.front();
        entry.direction = current && current->field == clicked.field && current->direction == 1 ? 2 : 1;
        next.m_entries = {entry};
    } else {
        const int i = next.indexOf(clicked.field);
        if (i >= 0) {
            SortEntry& entry = next.m_entries[size_t(i)];
            entry.direction = entry.direction == 1 ? 2 : 1;
        } else {
            SortEntry entry = clicked;
            entry.direction = 1;
            next.m_entries.push_back(entry);
        }
    }
    return next;
}

GridSort GridSort::fromLayout(const std::vector<LayoutRow>& rows,
                              const std::function<std::optional<SortEntry>(const LayoutRow&)>& entryOf) {
    GridSort sort;
    const bool multi = std::any_of(rows.begin(), rows.end(), [](const LayoutRow& r) {
        return r.ordinamento && std::abs(*r.ordinamento) > 2;
    });
    sort.m_mode = multi ? Mode::Multi : Mode::Single;
    if (!multi) {
        auto it = std::find_if(rows.begin(), rows.end(),
                               [](const LayoutRow& r) { return r.ordinamento.has_value(); });
        if (it != rows.end() && *it->ordinamento != 0)
            if (std::optional<SortEntry> entry = entryOf(*it)) {
                entry->direction = *it->ordinamento == 2 ? 2 : 1;
                sort.m_entries.push_back(*entry);
            }
        return sort;
    }
    std::vector<const LayoutRow*> sorted;
    for (const LayoutRow& r : rows)
        if (r.ordinamento && *r.ordinamento != 0)
            sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), [](const LayoutRow* a, const LayoutRow* b) {
        return std::abs(*a->ordinamento) < std::abs(*b->ordinamento);
    });
    for (const LayoutRow* r : sorted)
        if (std::optional<SortEntry> entry = entryOf(*r); entry && sort.indexOf(entry->field) < 0) {
            entry->direction = *r->ordinamento < 0 ? 2 : 1;
            sort.m_entries.push_back(*entry);
        }
    return sort;
}

std::optional<int> GridSort::ordinamento(const QString& field) const {
    const int i = indexOf(field);
    if (i < 0)
        return std::nullopt;
    const SortEntry& entry = m_entries[size_t(i)];
    if (m_mode == Mode::Multi)
        return (i + 1) * 10 * (entry.direction == 2 ? -1 : 1);
    return entry.direction;
}

void GridSort::clear() {
    m_entries.clear();
}

} // namespace brivalo::grid
