#pragma once
// Many rows of one archive table inserted a few dozen at a time: each statement is an
// EXECUTE BLOCK whose parameters are the values of its rows and whose body inserts them, so
// the archive is called once per chunk instead of once per row. A statement is all or
// nothing: when a chunk fails, its rows are inserted again one by one, so that the failure
// names the row the archive refused, with its INSERT written out for the log.

#include "archive/ArchiveInsert.h"

#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace brivalo::firebird {
class Error;
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::customer_supplier_list {

class ChunkedInsert {
public:
    /// Told the row the archive refused (its 0-based number among the rows added), its
    /// INSERT written out and the cause; it is expected to throw. If it returns, the
    /// failure is thrown on.
    using Refused =
        std::function<void(qsizetype row, const QString& statement, const firebird::Error& cause)>;

    ChunkedInsert(firebird::Transaction& transaction, const archive::TableDefinition& table, Refused refused,
                  int rowsPerStatement = 32);
    ~ChunkedInsert();
    ChunkedInsert(const ChunkedInsert&) = delete;
    ChunkedInsert& operator=(const ChunkedInsert&) = delete;

    /// Adds a row (one stored value per column of the table's INSERT); writes the pending
    /// rows when a statement's worth is pending.
    void add(QVariantList values);
    /// Writes the pending rows.
    void flush();

private:
    QString blockSql(int rows) const;
    firebird::Statement& statementFor(int rows);
    void insertOneByOne();

    firebird::Transaction& m_transaction;
    const archive::TableDefinition& m_table;
    Refused m_refused;
    int m_rowsPerStatement;
    std::unique_ptr<firebird::Statement> m_full;
    std::unique_ptr<firebird::Statement> m_partial;
    int m_partialRows = 0;
    std::unique_ptr<archive::ArchiveInsert> m_single;
    std::vector<QVariantList> m_pending;
    qsizetype m_firstPending = 0; // number of the first pending row among all rows added
};

} // namespace brivalo::customer_supplier_list
