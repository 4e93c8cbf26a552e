#include "grid/GridColumns.h"

#include <algorithm>
#include <map>

namespace brivalo::grid {

int GridColumns::designWidth(const GridField& field) {
    int characters = 12;
    switch (field.fieldClass) {
    case FieldClass::Text:
        characters = field.size > 0 ? std::min(field.size, 30) : 20;
        break;
    case FieldClass::Numeric:
        characters = 12;
        break;
    case FieldClass::Date:
        characters = 10;
        break;
    case FieldClass::DateTime:
        characters = 18;
        break;
    case FieldClass::Blob:
        characters = 30;
        break;
    case FieldClass::Boolean:
        characters = 5;
        break;
    }
    characters = std::max<int>(characters, int(std::min<qsizetype>(field.name.size(), 30)));
    return characters * 7 + 10;
}

void GridColumns::reset(const std::vector<GridField>& fields) {
    m_columns.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        GridColumn c;
        c.field = int(i);
        c.name = fields[i].name.toUpper();
        c.origin = fields[i].origin;
        c.width = designWidth(fields[i]);
        c.caption = fields[i].name;
        m_columns.push_back(c);
    }
}

bool GridColumns::sameFields(const std::vector<GridField>& fields) const {
    if (fields.size() != m_columns.size())
        return false;
    for (const GridColumn& c : m_columns)
        if (c.field < 0 || c.field >= int(fields.size()) || fields[size_t(c.field)].name.toUpper() != c.name)
            return false;
    return true;
}

void GridColumns::apply(const std::vector<LayoutRow>& rows) {
    std::map<QString, const LayoutRow*> byName;
    for (const LayoutRow& row : rows)
        if (indexOfField(row.nomeCampo) >= 0 && !byName.count(row.nomeCampo.toUpper()))
            byName[row.nomeCampo.toUpper()] = &row;

    // Stored fields in their stored order, into the places the stored fields occupy now;
    // new fields stay where they are.
    std::vector<GridColumn> stored;
    std::vector<size_t> places;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (byName.count(m_columns[i].name)) {
            stored.push_back(m_columns[i]);
            places.push_back(i);
        }
    std::stable_sort(stored.begin(), stored.end(), [&](const GridColumn& a, const GridColumn& b) {
        return byName[a.name]->posizione < byName[b.name]->posizione;
    });
    for (size_t k = 0; k < places.size(); ++k)
        m_columns[places[k]] = stored[k];

    for (GridColumn& c : m_columns) {
        auto it = byName.find(c.name);
        if (it == byName.end())
            continue;
        const LayoutRow& row = *it->second;
        if (row.larghezza > 0)
            c.width = row.larghezza;
        if (!row.nomeColonna.isEmpty())
            c.caption = row.nomeColonna;
        c.colour = row.coloreColonna;
        c.visible = row.visibile != 0;
    }
}

std::vector<LayoutRow> GridColumns::toRows(const GridSort& sort) const {
    std::vector<LayoutRow> rows;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const GridColumn& c = m_columns[i];
        LayoutRow row;
        row.nomeCampo = c.name;
        row.larghezza = c.width;
        row.posizione = int(i);
        row.nomeColonna = c.caption;
        row.ordinamento = sort.ordinamento(c.name);
        row.visibile = c.visible ? 1 : 0;
        row.coloreColonna = c.colour;
        row.origine = c.origin;
        rows.push_back(row);
    }
    return rows;
}

int GridColumns::indexOfField(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int GridColumns::indexOfFieldIndex(int field) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return int(i);
    return -1;
}

void GridColumns::move(int from, int to) {
    if (from < 0 || from >= size() || to < 0 || to >= size() || from == to)
        return;
    GridColumn c = m_columns[size_t(from)];
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, c);
}

void GridColumns::setWidth(int column, int width) {
    if (column >= 0 && column < size() && width > 0)
        m_columns[size_t(column)].width = width;
}

void GridColumns::setVisible(int column, bool visible) {
    if (column >= 0 && column < size())
        m_columns[size_t(column)].visible = visible;
}

void GridColumns::halveWidth(int column) {
    if (column >= 0 && column < size())
        m_columns[size_t(column)].width = std::max(1, m_columns[size_t(column)].width / 2);
}

} // namespace brivalo::grid
