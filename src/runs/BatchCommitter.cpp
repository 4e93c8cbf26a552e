/*
 * Counts the units a run writes and commits the run's transaction once a batch reaches its unit
 * count or its age, so a stopped run loses at most one uncommitted batch.
 */
#include "runs/BatchCommitter.h"

#include "platform/firebird/Transaction.h"

#include <limits>

namespace brivalo::runs {

CommitPolicy CommitPolicy::once() {
    // Both limits are the largest int, so unitWritten() commits only after that many units or
    // milliseconds.
    return {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
}

BatchCommitter::BatchCommitter(firebird::Transaction& transaction, CommitPolicy policy)
    : m_transaction(transaction), m_policy(policy) {
    m_sinceCommit.start();
}

void BatchCommitter::unitWritten() {
    // The count rises before the commit, so a failing commit leaves the failed batch in pending();
    // with 5000 units per batch, the 5000th unit commits.
    ++m_pending;
    if (m_pending >= m_policy.unitsPerBatch || m_sinceCommit.elapsed() >= m_policy.millisecondsPerBatch)
        commit();
}

void BatchCommitter::commit() {
    m_transaction.commit();
    // The count and the timer are reset only after a successful commit.
    m_pending = 0;
    m_sinceCommit.restart();
}

} // namespace brivalo::runs
