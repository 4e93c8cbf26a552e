#pragma once
// The stored column layouts of the grids, table STOASP1 (or the table a grid names): one
// row per column of a grid, keyed by project, situation and user. Reads and writes run
// on a transaction of their own, apart from the window's. The table name is checked
// against the database before it is used; values are bound, never written into the text.

#include "environment/SchemaCatalog.h"
#include "platform/firebird/Attachment.h"

#include <QString>
#include <optional>
#include <vector>

namespace brivalo::grid {

struct LayoutKey {
    int project = 0;
    int situation = 0; // negative while the user's positions are not kept
    int user = 0;
};

struct LayoutRow {
    QString nomeCampo;              // field name, upper case
    int larghezza = 0;              // width in pixels
    int posizione = 0;              // column index, from 0
    QString nomeColonna;            // title
    std::optional<int> ordinamento; // sort, see GridSort
    int visibile = 1;               // 1 shown, 0 hidden
    qint64 coloreColonna = 0;       // Windows colour value, 0 for the grid's colour
    QString origine;                // "TABLE.FIELD" or empty

    bool operator==(const LayoutRow&) const = default;
};

class LayoutStore {
public:
    static constexpr const char* kDefaultTable = "STOASP1";

    LayoutStore(firebird::Attachment& database, QString table = kDefaultTable);

    /// Whether the layout table exists (checked once).
    bool isAvailable();
    /// The rows of a grid ordered by position; empty when there are none or no table.
    /// Throws firebird::Error when the table cannot be read.
    std::vector<LayoutRow> read(const LayoutKey& key);
    /// Rows as they would be stored: texts cut to the declared sizes of the table.
    std::vector<LayoutRow> fitted(std::vector<LayoutRow> rows);
    /// Replaces the grid's rows with these (delete, insert, commit). Throws firebird::Error.
    void write(const LayoutKey& key, const std::vector<LayoutRow>& rows);
    /// Writes the rows only when they differ from the stored ones; true when written.
    bool saveIfChanged(const LayoutKey& key, const std::vector<LayoutRow>& rows);
    void remove(const LayoutKey& key);

private:
    QString quotedTable() const;

    firebird::Attachment& m_database;
    QString m_table;
    environment::SchemaCatalog m_catalog;
    std::optional<bool> m_available;
};

} // namespace brivalo::grid
