#pragma once
// What the definition view of the query tool edits: the field table over the main table,
// the locked flag (a lock row exists) and the side-by-side flag (a block was added). The
// names in the field table come from the archive's metadata; DeterminaTipoCampo gives the
// type of a row's column (a main-table column, or "A.X" through the header of table A).

#include "query_tool/ArchiveMetadata.h"
#include "query_tool/FieldTable.h"

#include <optional>

namespace brivalo::query_tool {

/// A join header's parts: "CLIENTI = A".
struct JoinHeaderName {
    QString table;
    QChar alias;
    static std::optional<JoinHeaderName> parse(const QString& nome);
    QString text() const { return table + " = " + alias; }
};

class QueryDefinition {
public:
    QueryDefinition(QString mainTable, ArchiveMetadata& metadata);

    const QString& mainTable() const { return m_mainTable; }
    ArchiveMetadata& metadata() const { return m_metadata; }
    FieldTable& TabIntTmp() { return m_table; }
    const FieldTable& TabIntTmp() const { return m_table; }

    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool sideBySide() const { return m_sideBySide; }
    void setSideBySide(bool sideBySide) { m_sideBySide = sideBySide; }

    /// One row per column of the main table, in order, numbered from 1, all shown.
    void RiempiTabIntTmp();
    /// The type of a row's column; nothing for a row that is not a column of a known table.
    std::optional<ColumnType> DeterminaTipoCampo(int row) const;
    /// The same by name ("IMPORTO", "A.RAGSOC"); `near` is the row to look up from for a joined column.
    std::optional<ColumnType> typeOfName(const QString& nome, int near = -1) const;
    /// The table a row of a joined table belongs to: the header above it.
    std::optional<JoinHeaderName> headerAbove(int row) const;
    /// The main table's column names.
    QStringList mainColumns() const { return m_metadata.columnNames(m_mainTable); }

    /// Whether the condition of a row may be edited (Mostra 0, 1 or 6).
    bool isEditable(int row) const;

private:
    QString m_mainTable;
    ArchiveMetadata& m_metadata;
    FieldTable m_table;
    bool m_locked = false;
    bool m_sideBySide = false;
};

} // namespace brivalo::query_tool
