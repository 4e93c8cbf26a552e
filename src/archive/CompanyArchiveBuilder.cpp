/*
 * Turns the options into an ordered list of DDL statements and runs them against a Firebird
 * database, either a new file or one that already exists. statements() is the only producer of
 * DDL. create and both addTo overloads differ only in how they get the attachment, and every path
 * ends in execute, which runs each statement in its own transaction.
 */
#include "archive/CompanyArchiveBuilder.h"

#include "archive/ArchiveSchema.h"
#include "archive/HostSchema.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"

#include <stdexcept>

namespace brivalo::archive {
namespace {

std::vector<const TableDefinition*> chosenTables(const std::optional<QStringList>& names) {
    // With no names given, every registered table is built. An empty list gives none, which leaves
    // only the host tables.
    if (!names)
        return ArchiveSchema::tables();
    std::vector<const TableDefinition*> tables;
    for (const QString& name : *names) {
        const TableDefinition* table = ArchiveSchema::table(name);
        if (!table)
            throw std::invalid_argument("no archive table " + name.toStdString());
        tables.push_back(table);
    }
    return tables;
}

void execute(firebird::Attachment& database, const QStringList& statements) {
    for (const QString& sql : statements) {
        // One transaction per statement: each commit makes a table or generator visible before a
        // later statement, such as an index on it, refers to it.
        firebird::Transaction ddl(database);
        database.executeImmediate(ddl, sql);
        ddl.commit();
    }
}

} // namespace

QStringList CompanyArchiveBuilder::statements() const {
    QStringList ddl;
    if (m_options.hostTables)
        ddl << HostSchema::companyArchive();
    const CreateOptions create{m_options.primaryKeys, m_options.hostColumnTypes};
    for (const TableDefinition* table : chosenTables(m_options.tables)) {
        ddl << table->createSql(create) << table->generatorSql();
        if (m_options.indexes)
            ddl << table->indexSql();
    }
    return ddl;
}

void CompanyArchiveBuilder::create(const QString& nativePath) const {
    const QStringList ddl = statements(); // an unknown table creates no file
    firebird::Attachment database;
    database.create(nativePath, {});
    execute(database, ddl);
}

void CompanyArchiveBuilder::addTo(const QString& nativePath) const {
    firebird::Attachment database;
    database.connect(nativePath, {});
    addTo(database);
}

void CompanyArchiveBuilder::addTo(firebird::Attachment& database) const {
    execute(database, statements());
}

} // namespace brivalo::archive
