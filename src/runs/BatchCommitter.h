#pragma once
// Commits a long run in batches: each unit of work (a registration, a subject) is
// written under its own savepoint by the caller, and the transaction is committed after
// a number of units or an interval, whichever comes first, and at the end. A run that is
// stopped loses at most the batch not yet committed, which is not in the archive and so
// is acquired by the next run; one commit per unit would cost a disk flush each.

#include <QElapsedTimer>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::runs {

struct CommitPolicy {
    int unitsPerBatch = 5000;
    int millisecondsPerBatch = 2000;

    /// No batch is ever full: the run commits once, at its end.
    static CommitPolicy once();
};

class BatchCommitter {
public:
    BatchCommitter(firebird::Transaction& transaction, CommitPolicy policy);

    /// A unit was written; commits when the batch is full or old enough. Throws firebird::Error
    /// when the commit fails; pending() then still counts the units of the failed batch.
    void unitWritten();
    /// Commits what is pending. Throws firebird::Error.
    void commit();
    /// Units written since the last commit.
    int pending() const { return m_pending; }

    /// Forgets the pending units (after the caller rolled them back).
    void discardPending() { m_pending = 0; }

private:
    firebird::Transaction& m_transaction;
    CommitPolicy m_policy;
    QElapsedTimer m_sinceCommit;
    int m_pending = 0;
};

} // namespace brivalo::runs
