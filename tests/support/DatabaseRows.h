#pragma once
// Reading and changing an open test database in transactions of their own, for fixtures that
// set up archives and look at what an engine wrote.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace brivalo::firebird {
class Attachment;
}

namespace brivalo::testing {

/// The rows of a query, each row's columns as the host shows them joined by "|" (NULL as "<null>").
QStringList queryRows(firebird::Attachment& database, const QString& sql);
/// Inserts rows (values in the order of the columns) with one bound statement, and commits.
void insertRows(firebird::Attachment& database, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);
/// Runs one statement and commits it.
void executeCommitted(firebird::Attachment& database, const QString& sql);

} // namespace brivalo::testing
