#pragma once
// The per-archive run lock: one long run that writes at a time on a company archive,
// whoever starts it, from whichever process or computer, embedded or through a server.
//
// How it works. The archive holds a small table (archive::runLockTable) with a lock row
// and a holder row. A run takes the lock by updating the lock row in a transaction of
// its own (read committed, no wait) that stays open until the run ends: Firebird keeps
// the row locked for that transaction, across processes and machines, and releases it
// when the transaction ends, also when the process dies or the connection drops, so a
// crash never leaves the archive locked. Once it holds the lock the run writes who it is
// into the holder row (run, user, computer, start, and the number of its lock
// transaction) and commits that at once, so others can read it.
//
// A second run that tries the lock meets a no-wait conflict whose status names the
// holding transaction; when the holder row carries that same number the second user is
// told which run, user and computer hold the archive; otherwise (a holder row not yet
// written, or left by an earlier run) only that another run is in progress. Either way
// the second run stops before it writes anything.
//
// The table and its rows are created the first time a run starts on an archive. When a
// run takes the lock afresh, the runs' own transaction is committed so that they read
// the archive from a snapshot taken after the lock: what the previous run committed is
// seen, and a registration it acquired is "already present". Nested enter() calls (an
// action chaining several runs) only count.

#include "runs/RunGuard.h"

#include <QString>
#include <memory>

namespace brivalo::firebird {
class Transaction;
class Error;
} // namespace brivalo::firebird
namespace brivalo::environment {
class TechnicalLog;
}

namespace brivalo::runs {

/// Who starts a run, as a second user is told.
struct RunHolder {
    QString user;
    QString computer;

    /// The given host user on this computer.
    static RunHolder here(const QString& user);
};

class ArchiveRunLock : public RunGuard {
public:
    /// `runTransaction`: the transaction the runs work in; the lock is held on its attachment.
    ArchiveRunLock(firebird::Transaction& runTransaction, RunHolder holder,
                   const environment::TechnicalLog* technicalLog = nullptr);
    ~ArchiveRunLock() override;
    ArchiveRunLock(const ArchiveRunLock&) = delete;
    ArchiveRunLock& operator=(const ArchiveRunLock&) = delete;

    /// Takes the lock (or counts a nested entry). Throws RunError when another run holds it
    /// or when it cannot be taken.
    void enter(const QString& run) override;
    void leave() noexcept override;
    bool held() const { return m_depth > 0; }
    /// Who the next run is started by.
    void setHolder(RunHolder holder) { m_holder = std::move(holder); }

private:
    void ensureTable();
    void take(const QString& run);
    void writeHolder(const QString& run);
    /// The message for a run refused by `conflict`: names the holder when it is known.
    QString refusal(const firebird::Error& conflict);
    void release() noexcept;
    void technical(const QString& context, const QString& cause) const;

    firebird::Transaction& m_runTransaction;
    RunHolder m_holder;
    const environment::TechnicalLog* m_technicalLog;
    std::unique_ptr<firebird::Transaction> m_lock;
    int m_depth = 0;
};

} // namespace brivalo::runs
