#pragma once
// One unit of work of a run (a registration with its lines, a customer) inside the
// run's transaction: a savepoint taken before its first write, released when all its
// writes succeeded, rolled back when one failed, so that a unit is in the archive whole
// or not at all while the transaction goes on with the others.

#include "runs/RunError.h"

#include <memory>

namespace brivalo::firebird {
class Transaction;
class Error;
class Statement;
} // namespace brivalo::firebird

namespace brivalo::runs {

/// Whether a database error means the run cannot go on: another user holds a lock, or
/// the archive can no longer be reached.
bool isRunStopping(const firebird::Error& error);

class UnitOfWork {
public:
    explicit UnitOfWork(firebird::Transaction& transaction);
    ~UnitOfWork();

    /// Takes the savepoint. Throws StopRun when it cannot be taken.
    void begin();
    /// Releases the savepoint: the unit stays in the transaction. Throws StopRun.
    void commit();
    /// Undoes the unit's writes after `cause`. Throws StopRun (unit open) when the undo fails.
    void rollback(const firebird::Error& cause);
    bool isOpen() const { return m_open; }

private:
    firebird::Transaction& m_transaction;
    // The savepoint statements, prepared once: a unit costs two short executions.
    std::unique_ptr<firebird::Statement> m_take, m_release, m_undo;
    bool m_open = false;
};

} // namespace brivalo::runs
