#pragma once
// The engine of "&Campi visibili" (TIBCamVisForm): the tables of the query (the main table
// and every joined table, right joins included), the columns of the marked tables with
// their state, and the rebuild of the field table from those states.
//   state 2: the column's row is shown or has a condition (it stays as it is)
//   state 1: the row exists, hidden and without condition (or the column is to be added so)
//   state 0: no row (the row is dropped)

#include "query_tool/QueryDefinition.h"

#include <QList>

namespace brivalo::query_tool {

class VisibleColumns {
public:
    struct Table {
        QString title; ///< the table, or "TABLE = A"
        QString table;
        QChar alias; ///< null for the main table
        int headerRow = -1;
        bool marked = false;
    };
    struct Column {
        int table = -1; ///< index in tables()
        QString name;   ///< as the field table names it ("X" or "A.X"); empty for a title line
        QString title;  ///< the text of a title line
        int state = 0;
        bool isTitle() const { return name.isEmpty(); }
    };

    explicit VisibleColumns(QueryDefinition& definition);

    const QList<Table>& tables() const { return m_tables; }
    void toggleTable(int index);
    /// "&Mostra campi": the columns of the marked tables; false when no table is marked.
    bool showColumns();
    const QList<Column>& columns() const { return m_columns; }
    /// F3 or double click: 0 <-> 1; a title line and state 2 do not change.
    void toggleColumn(int index);
    /// "Rendi tutto vis." (every 0 to 1) and "Rendi tutto invis." (every 1 to 0).
    void setAll(bool visible);
    /// "Aggiorna e chiudi": rebuilds the field table, numbering from 1.
    void apply();

private:
    /// The rows of the field table that belong to a table of the list.
    std::pair<int, int> sectionOf(int tableIndex) const;

    QueryDefinition& m_definition;
    QList<Table> m_tables;
    QList<Column> m_columns;
};

} // namespace brivalo::query_tool
