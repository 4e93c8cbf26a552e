/*
 * Runs a feature's work inside one fixed sequence: it enters a run guard (taking its own
 * ArchiveRunLock when it writes and was given none), engages a BatchCommitter, runs the work, and
 * commits what is pending. Any exception goes to RunStopper, which ends the transaction as the
 * plan says. Only then is the guard left.
 */
#include "runs/Run.h"

#include "runs/ArchiveRunLock.h"
#include "runs/RunGuard.h"
#include "runs/RunStopper.h"

namespace brivalo::runs {

Run::Run(const RunContext& context, RunPlan plan) : m_context(context), m_plan(std::move(plan)) {}

Run::~Run() = default;

RunOutcome Run::execute(const std::function<void(Run&)>& work) {
    RunOutcome outcome;
    // A run that writes and was given no guard holds the archive's run lock by itself.
    std::optional<ArchiveRunLock> ownLock;
    RunGuard* runGuard = m_context.guard;
    // A read-only run without a guard takes no lock.
    if (!runGuard && m_plan.commits != CommitMode::ReadOnly)
        runGuard = &ownLock.emplace(m_context.transaction, RunHolder::here(m_context.userName),
                                    m_context.technicalLog);
    // Declared before the try and after ownLock, so the guard is left after RunStopper's commit or
    // rollback, while the lock still exists.
    std::optional<RunGuardScope> guard; // left after the last commit or rollback
    try {
        // A refusal from enter() reaches the catch with no committer and no guard to leave.
        guard.emplace(runGuard, m_plan.name);
        // A run committing once engages now, so a stop before its first step still rolls back;
        // batch runs engage at their first step.
        if (m_plan.commits == CommitMode::OnceAtEnd)
            engageCommitter(); // whatever the work writes is undone by a stop
        work(*this);
        if (m_committer)
            m_committer->commit();
    } catch (...) {
        const StopOutcome stop =
            RunStopper(m_context, m_plan)
                .stop(std::current_exception(), m_committer.get(), m_unit && m_unit->isOpen());
        outcome.stopped = true;
        outcome.stopMessage = stop.userMessage;
        outcome.lostUnits = stop.lostUnits;
    }
    outcome.processed = m_processed;
    return outcome;
}

void Run::showStep(const QString& status) {
    m_context.progress.setStatus(status);
    m_context.progress.setRange(100);
    m_context.progress.setValue(0);
}

UnitOfWork& Run::unit() {
    // Prepared on first use and then reused by every unit of the run.
    if (!m_unit)
        m_unit = std::make_unique<UnitOfWork>(m_context.transaction);
    return *m_unit;
}

void Run::unitWritten() {
    if (m_committer)
        m_committer->unitWritten();
}

void Run::engageCommitter() {
    // Engaging again, or in a read-only run, does nothing.
    if (m_committer || m_plan.commits == CommitMode::ReadOnly)
        return;
    m_committer = std::make_unique<BatchCommitter>(
        m_context.transaction,
        m_plan.commits == CommitMode::InBatches ? m_context.commitPolicy : CommitPolicy::once());
}

void Run::beginStep(qint64 total) {
    engageCommitter();
    m_progress.emplace(m_context.progress, total);
    m_stepProcessed = 0;
}

void Run::unitProcessed() {
    ++m_processed;
    // Requires beginStep() first; forEachUnit guarantees it.
    m_progress->processed(++m_stepProcessed);
}

} // namespace brivalo::runs
