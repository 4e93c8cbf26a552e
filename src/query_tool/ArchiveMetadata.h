#pragma once
// What the archive says about itself, as the query tool needs it: its tables (user tables,
// no views, by name), each table's columns in order with their types, and the names of
// its stored procedures. Every name the tool writes into a statement (tables,
// columns, joins) is checked here first; the lookups bind the names as parameters and run
// on the tool's read-only transaction. Results are kept for the life of the object.

#include "query_tool/ColumnType.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::query_tool {

struct ColumnMeta {
    QString name;
    ColumnType type;
};

class ArchiveMetadata {
public:
    explicit ArchiveMetadata(firebird::Transaction& transaction) : m_transaction(transaction) {}

    /// The user tables of the archive, ordered by name (views left out).
    const QStringList& tables();
    bool tableExists(const QString& table);
    /// The columns of a table in their order; empty when the table does not exist.
    const QList<ColumnMeta>& columns(const QString& table);
    QStringList columnNames(const QString& table);
    std::optional<ColumnMeta> column(const QString& table, const QString& name);
    /// The stored procedures: names a condition may not call.
    const QStringList& procedures();

private:
    firebird::Transaction& m_transaction;
    std::optional<QStringList> m_tables;
    std::optional<QStringList> m_procedures;
    QMap<QString, QList<ColumnMeta>> m_columns;
};

} // namespace brivalo::query_tool
