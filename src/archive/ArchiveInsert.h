#pragma once
// The prepared INSERT of one archive table (TableDefinition::insertSql) with its values
// bound, and the statement written out as SQL text with literal values for the log, so
// that a failed write shows the user what was to be written.

#include "archive/ArchiveSchema.h"
#include "platform/firebird/Statement.h"

#include <QVariantList>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::archive {

class ArchiveInsert {
public:
    /// Prepares the statement; throws firebird::Error.
    ArchiveInsert(firebird::Transaction& transaction, const TableDefinition& table);

    /// Binds the stored values (one per column, in order) and runs the INSERT; throws firebird::Error.
    void execute(const QVariantList& storedValues);
    /// "INSERT INTO T(A,B) VALUES('x',NULL)" with the values as SQL literals: text between
    /// apostrophes (an apostrophe doubled), decimals with a point, dates 'mm/dd/yyyy', NULL.
    QString statementText(const QVariantList& storedValues) const;

private:
    const TableDefinition& m_table;
    firebird::Statement m_statement;
};

/// A stored value as an SQL literal (see ArchiveInsert::statementText).
QString sqlLiteral(const QVariant& storedValue);

} // namespace brivalo::archive
