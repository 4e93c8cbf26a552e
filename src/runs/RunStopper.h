#pragma once
// What a run does when it must stop half way (a lock held by another user, a lost
// connection, an unreadable source table, a failed step of a consolidation): it turns the
// failure into the user's text and the technical cause, writes the cause to the technical
// log and the reason to the run's log, and ends the transaction as the run's CommitMode
// says: a run committing in batches keeps what it wrote by committing the pending batch,
// unless the transaction may hold part of a unit, in which case the batch is rolled back
// (the next run does it again, as it is not present); a run committing once rolls
// everything back; a read-only run leaves the transaction alone.

#include "runs/RunContext.h"
#include "runs/RunPlan.h"

#include <QString>
#include <exception>

namespace brivalo::runs {

class BatchCommitter;

struct StopOutcome {
    QString userMessage;
    /// Units counted as written that were rolled back with their batch.
    qint64 lostUnits = 0;
};

class RunStopper {
public:
    RunStopper(const RunContext& context, const RunPlan& plan) : m_context(context), m_plan(plan) {}

    /// Handles the exception that stopped the run; `committer` is null while nothing was written yet.
    StopOutcome stop(std::exception_ptr failure, BatchCommitter* committer, bool unitOpen);

private:
    void rollback();

    const RunContext& m_context;
    const RunPlan& m_plan;
};

} // namespace brivalo::runs
