#pragma once
// The columns of a grid in the order the user sees them, with what the layout keeps for
// each: width, title, colour and visibility. Starts from the design layout of the data
// set's fields and takes the stored layout over it; gives back the rows to store.

#include "grid/GridField.h"
#include "grid/GridSort.h"
#include "grid/LayoutStore.h"

#include <vector>

namespace brivalo::grid {

struct GridColumn {
    int field = -1; // index of the field in the data set
    QString name;   // field name, upper case
    QString origin;
    int width = 64; // pixels
    QString caption;
    qint64 colour = 0; // Windows colour value, 0 for the grid's colour
    bool visible = true;
};

class GridColumns {
public:
    /// The width a field gets in the design layout.
    static int designWidth(const GridField& field);

    /// The design layout: every field in the data set's order, titled with its name.
    void reset(const std::vector<GridField>& fields);
    /// Whether the columns are those of these fields (same names in the data set's order).
    bool sameFields(const std::vector<GridField>& fields) const;
    /// Takes a stored layout over the current columns. Fields keep the stored order among
    /// themselves; a field the stored layout does not name (a new column) keeps its place
    /// in the data set; rows naming fields the data set lacks are ignored. Width, title,
    /// colour and visibility are taken by field name.
    void apply(const std::vector<LayoutRow>& rows);
    /// The rows that store this layout, with the sort's ORDINAMENTO values.
    std::vector<LayoutRow> toRows(const GridSort& sort) const;

    int size() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.empty(); }
    const GridColumn& at(int column) const { return m_columns.at(size_t(column)); }
    const std::vector<GridColumn>& all() const { return m_columns; }
    /// Column showing a field (by name, case-insensitive), -1 when none.
    int indexOfField(const QString& name) const;
    /// Column showing a field of the data set, -1 when none.
    int indexOfFieldIndex(int field) const;

    void move(int from, int to);
    void setWidth(int column, int width);
    void setVisible(int column, bool visible);
    /// Halves the width (integer division).
    void halveWidth(int column);

private:
    std::vector<GridColumn> m_columns;
};

} // namespace brivalo::grid
