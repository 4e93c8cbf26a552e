/*
 * Connects to the fixture's native archive and keeps a concurrency no-wait transaction open on it
 * for the object's lifetime. The helpers create schema tables, insert rows and run SQL, each in a
 * short transaction of its own.
 */
#include "GridArchive.h"

#include "support/DatabaseRows.h"

#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::testing {

GridArchive::GridArchive() {
    m_db.connect(m_fixture.nativeArchivePath(), {});
    m_window =
        std::make_unique<firebird::Transaction>(m_db, firebird::TransactionParameters::concurrencyNoWait());
}

GridArchive::~GridArchive() {
    // The window transaction, started on m_db, is released before m_db disconnects.
    m_window.reset();
    m_db.disconnect();
}

void GridArchive::createArchiveTable(const QString& name, bool primaryKey) {
    archive::CompanyArchiveOptions table;
    table.hostTables = false;
    table.tables = QStringList{name};
    table.indexes = false;
    table.primaryKeys = primaryKey;
    execute(archive::CompanyArchiveBuilder(table).statements());
}

void GridArchive::insert(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    insertRows(m_db, table, columns, rows);
}

void GridArchive::execute(const QStringList& statements) {
    for (const QString& sql : statements) {
        // Each statement gets its own committed transaction, so its effect, for example a CREATE
        // TABLE, is committed before the next statement, such as an INSERT into that table, runs.
        firebird::Transaction tr(m_db);
        firebird::Statement(tr, sql).execute();
        tr.commit();
    }
}

QString GridArchive::scalar(const QString& sql) {
    firebird::Transaction tr(m_db);
    return text::valueToText(firebird::Statement(tr, sql).scalar());
}

} // namespace brivalo::testing
