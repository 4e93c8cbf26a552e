/*
 * Answers the metadata lookups by querying the Firebird system tables and keeps each answer in the
 * object. The table and procedure lists sit in optionals that are filled on first use, and the
 * columns sit in a map keyed by table name. Each query first makes sure the shared transaction is
 * started. Later calls return the kept lists without touching the database again.
 */
#include "query_tool/ArchiveMetadata.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::query_tool {
namespace {

// Runs a one-column query and collects its first column, trimmed. Names in the system tables come
// back blank-padded to the column width, so an untrimmed name would never equal a typed one.
QStringList names(firebird::Transaction& transaction, const QString& sql) {
    transaction.ensureStarted();
    firebird::Statement st(transaction, sql);
    st.execute();
    QStringList list;
    while (st.next())
        list << st.text(0).trimmed();
    return list;
}

} // namespace

const QStringList& ArchiveMetadata::tables() {
    // An empty result still fills the optional, so an archive with no user tables is queried only
    // once.
    if (!m_tables)
        m_tables = names(m_transaction, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\n"
                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL\n"
                                        "ORDER BY RDB$RELATION_NAME");
    return *m_tables;
}

bool ArchiveMetadata::tableExists(const QString& table) {
    return tables().contains(table);
}

const QList<ColumnMeta>& ArchiveMetadata::columns(const QString& table) {
    auto it = m_columns.find(table);
    if (it != m_columns.end())
        return *it;
    QList<ColumnMeta> list;
    // Unknown tables skip the query but are still kept with an empty list, so a bad name is looked
    // up only once.
    if (tableExists(table)) {
        m_transaction.ensureStarted();
        firebird::Statement st(
            m_transaction,
            "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE,\n"
            "  F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, F.RDB$FIELD_PRECISION,\n"
            "  COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0)\n"
            "FROM RDB$RELATION_FIELDS RF\n"
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
            "WHERE RF.RDB$RELATION_NAME = ?\n"
            "ORDER BY RF.RDB$FIELD_POSITION");
        st.bind(0, table);
        st.execute();
        while (st.next()) {
            ColumnMeta c;
            c.name = st.text(0).trimmed();
            // The last argument is true when neither the column nor its domain sets a null flag;
            // the column's own flag wins over the domain's.
            c.type = columnTypeFromMetadata(st.value(1).toInt(), st.value(2).toInt(), st.value(3).toInt(),
                                            st.value(4).toInt(), st.value(5).toInt(), st.value(6).toInt(),
                                            st.value(7).toInt() == 0);
            list << c;
        }
    }
    // Returns the copy stored in the map, not the local list, which goes out of scope here.
    return *m_columns.insert(table, list);
}

QStringList ArchiveMetadata::columnNames(const QString& table) {
    QStringList list;
    for (const ColumnMeta& c : columns(table))
        list << c.name;
    return list;
}

// Exact, case-sensitive match over the kept columns; nullopt when the table or the column is
// absent.
std::optional<ColumnMeta> ArchiveMetadata::column(const QString& table, const QString& name) {
    for (const ColumnMeta& c : columns(table))
        if (c.name == name)
            return c;
    return std::nullopt;
}

const QStringList& ArchiveMetadata::procedures() {
    // Unlike tables(), no filter on the system flag and no ordering.
    if (!m_procedures)
        m_procedures = names(m_transaction, "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES");
    return *m_procedures;
}

} // namespace brivalo::query_tool
