#pragma once
// What the layout dialog (TPKVRGridForm) edits: the stored layout rows of one grid (its
// project, situation and user in the layout table), each column's title, colour and
// visibility. Edits stay in memory until commit(), which writes each changed row back by
// its position in one transaction of its own; nothing is ever inserted. The layout
// table's name is checked against the database before it goes into a statement.

#include "grid/LayoutStore.h"

#include <vector>

namespace brivalo::grid {

class LayoutEditor {
public:
    LayoutEditor(firebird::Attachment& database, QString table, LayoutKey key);

    const LayoutKey& key() const { return m_key; }
    /// Loading the list: the stored rows by position; unsaved edits are dropped. Throws firebird::Error.
    void load();
    const std::vector<LayoutRow>& rows() const { return m_rows; }

    void setTitle(int row, const QString& title);
    void setVisible(int row, bool visible);
    /// A Windows colour value; 0 for the grid's own colour ("Colore Default").
    void setColour(int row, qint64 colour);
    bool isModified() const;

    /// "Ch&iudi": writes the changed rows and commits. Throws firebird::Error.
    void commit();
    /// Drops the edits (the rows as last loaded).
    void discard() { m_rows = m_loaded; }

private:
    firebird::Attachment& m_database;
    QString m_table;
    LayoutKey m_key;
    LayoutStore m_store;
    std::vector<LayoutRow> m_loaded;
    std::vector<LayoutRow> m_rows;
};

} // namespace brivalo::grid
