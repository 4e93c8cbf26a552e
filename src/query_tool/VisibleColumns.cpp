/*
 * Builds a list of the query's tables from the field table's join header rows, then lists the
 * columns of the marked tables with a state read from the field table, and finally rebuilds the
 * field table from those states. The calls go toggleTable, showColumns, toggleColumn or setAll,
 * then apply, which uses the column list from the last showColumns. sectionOf splits the field
 * table into one row range per table, using the header row positions.
 */
#include "query_tool/VisibleColumns.h"

namespace brivalo::query_tool {

VisibleColumns::VisibleColumns(QueryDefinition& definition) : m_definition(definition) {
    // The main table is entry 0, with no header row and a null alias; its section starts at row 0.
    m_tables << Table{definition.mainTable(), definition.mainTable(), QChar(), -1, false};
    const FieldTable& table = definition.TabIntTmp();
    for (int i = 0; i < table.size(); ++i) {
        const FieldRow& r = table.at(i);
        if (!r.isJoinHeader())
            continue;
        // A header whose name does not parse is not listed, so its rows stay inside the preceding
        // table's section.
        if (const auto header = JoinHeaderName::parse(r.Nome))
            m_tables << Table{r.Nome, header->table, header->alias, i, false};
    }
}

void VisibleColumns::toggleTable(int index) {
    if (index >= 0 && index < m_tables.size())
        m_tables[index].marked = !m_tables[index].marked;
}

std::pair<int, int> VisibleColumns::sectionOf(int tableIndex) const {
    const int size = m_definition.TabIntTmp().size();
    // A section ends at the nearest later header: headers at rows 4 and 9 give [0,4), [4,9) and
    // [9,size).
    const int first = tableIndex == 0 ? 0 : m_tables[tableIndex].headerRow;
    int end = size;
    for (int t = 1; t < m_tables.size(); ++t)
        if (m_tables[t].headerRow > first && m_tables[t].headerRow < end)
            end = m_tables[t].headerRow;
    return {first, end};
}

bool VisibleColumns::showColumns() {
    m_columns.clear();
    const FieldTable& rows = m_definition.TabIntTmp();
    bool any = false;
    for (int t = 0; t < m_tables.size(); ++t) {
        const Table& table = m_tables[t];
        if (!table.marked)
            continue;
        any = true;
        // A title line precedes the columns of each marked table.
        m_columns << Column{t, {}, table.title, 0};
        const auto [first, end] = sectionOf(t);
        // Columns of a joined table are matched with the alias prefix, as in "A.X".
        const QString prefix = table.alias.isNull() ? QString() : QString(table.alias) + ".";
        for (const ColumnMeta& c : m_definition.metadata().columns(table.table)) {
            const QString name = prefix + c.name;
            int state = 0;
            for (int i = first; i < end; ++i) {
                const FieldRow& r = rows.at(i);
                if (!r.isColumn() || r.Nome != name)
                    continue;
                // The first row with the same name in the section decides; when there is no row,
                // the state stays 0.
                state = r.isShown() || !r.Condizione.isEmpty() ? 2 : 1;
                break;
            }
            m_columns << Column{t, name, {}, state};
        }
    }
    return any;
}

void VisibleColumns::toggleColumn(int index) {
    if (index < 0 || index >= m_columns.size() || m_columns[index].isTitle())
        return;
    int& state = m_columns[index].state;
    // State 2 is never changed here.
    if (state == 0)
        state = 1;
    else if (state == 1)
        state = 0;
}

void VisibleColumns::setAll(bool visible) {
    for (Column& c : m_columns) {
        if (c.isTitle())
            continue;
        if (visible && c.state == 0)
            c.state = 1;
        else if (!visible && c.state == 1)
            c.state = 0;
    }
}

void VisibleColumns::apply() {
    const FieldTable& old = m_definition.TabIntTmp();
    std::vector<FieldRow> rows;
    for (int t = 0; t < m_tables.size(); ++t) {
        const auto [first, end] = sectionOf(t);
        // A table that is not marked keeps its whole section unchanged, column rows included.
        if (!m_tables[t].marked) {
            for (int i = first; i < end; ++i)
                rows.push_back(old.at(i));
            continue;
        }
        // the header and its keys as they were, then the columns by their state
        for (int i = first; i < end; ++i)
            if (!old.at(i).isColumn())
                rows.push_back(old.at(i));
        // Kept columns follow the metadata order of the column list, not their old row order.
        for (const Column& c : m_columns) {
            if (c.table != t || c.isTitle() || c.state == 0)
                continue;
            if (c.state == 1) {
                // State 1 always writes a fresh hidden row with no condition in place of any old
                // one; renumber gives it its number.
                rows.push_back({0, c.name, mostra::Hidden, {}});
                continue;
            }
            // State 2 keeps the old row exactly as it was.
            for (int i = first; i < end; ++i)
                if (old.at(i).isColumn() && old.at(i).Nome == c.name) {
                    rows.push_back(old.at(i));
                    break;
                }
        }
    }
    // The rows are replaced all at once, and only then renumbered.
    m_definition.TabIntTmp().setRows(std::move(rows));
    m_definition.TabIntTmp().renumber();
}

} // namespace brivalo::query_tool
