#pragma once
// The skeleton of every long run. A feature's engine describes its run (RunPlan: its
// name, how it commits, how it speaks when it stops) and hands execute() the work; the
// skeleton does the rest the same way for every run:
//
//   - it enters the context's run guard first and leaves it last (a run that writes and
//     was given none holds the archive's run lock, ArchiveRunLock, by itself);
//   - the work opens what it reads, prepares its statements, and hands its units (a
//     registration, a customer, a row of a list) to forEachUnit(), once per step (a
//     consolidation has several steps in its one transaction);
//   - a unit that writes several rows does it under unit(), a savepoint taken before its
//     first write, released when all succeeded, rolled back when one failed;
//   - unitWritten() counts a unit toward the batch, committed when full (InBatches);
//   - the progress sink shows the rounded percentage of the step's units processed;
//   - when the work ends, the pending batch or the whole run is committed; when anything
//     throws, RunStopper keeps or rolls back as the plan says, and the outcome says why.
//
// The feature keeps its own counters (acquired, invalid, ...) and its log lines and summary.

#include "runs/BatchCommitter.h"
#include "runs/RunContext.h"
#include "runs/RunPlan.h"
#include "runs/RunProgress.h"
#include "runs/UnitOfWork.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace brivalo::runs {

struct RunOutcome {
    bool stopped = false;
    QString stopMessage; ///< Italian, when stopped
    /// Units counted as written that the stop rolled back.
    qint64 lostUnits = 0;
    /// Units of every step that were processed to their end.
    qint64 processed = 0;
};

/// The units of a step: calls `each` for every unit in order and stops when it returns false.
template <typename Unit> using UnitSource = std::function<void(const std::function<bool(const Unit&)>& each)>;

class Run {
public:
    Run(const RunContext& context, RunPlan plan);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// Runs `work` inside the skeleton (see above). Never throws.
    RunOutcome execute(const std::function<void(Run&)>& work);

    // ---- for the work -------------------------------------------------------------------
    const RunContext& context() const { return m_context; }
    /// Shows a step: its text in the panel and the progress bar at 0 of 100.
    void showStep(const QString& status);
    /// The savepoint of a unit, prepared on the first call (the work calls it while it sets
    /// up, so that a failure to prepare it stops the run before any unit).
    UnitOfWork& unit();
    /// A unit was written and stays written: it counts toward the batch, which is committed
    /// when full. Throws firebird::Error when that commit fails.
    void unitWritten();

    /// Hands each unit of `source` to `process`, in order; `total` (the number of units)
    /// sizes the progress. An exception of `process` ends the source and stops the run.
    template <typename Unit>
    void forEachUnit(qint64 total, const UnitSource<Unit>& source,
                     const std::function<void(const Unit&)>& process);
    /// The same for the units of a container.
    template <typename Container, typename Process> void forEachUnit(const Container& units, Process process);

private:
    void beginStep(qint64 total);
    void unitProcessed();
    void engageCommitter();

    const RunContext& m_context;
    RunPlan m_plan;
    std::unique_ptr<UnitOfWork> m_unit;
    /// Present once the run may have written (from its first step on); a stop then commits
    /// or rolls back what is pending.
    std::unique_ptr<BatchCommitter> m_committer;
    std::optional<PercentProgress> m_progress;
    qint64 m_stepProcessed = 0;
    qint64 m_processed = 0;
};

template <typename Unit>
void Run::forEachUnit(qint64 total, const UnitSource<Unit>& source,
                      const std::function<void(const Unit&)>& process) {
    beginStep(total);
    // The source may be a reader that must not be left by an exception (a Paradox scan):
    // the failure is kept, the source told to stop, and the failure thrown afterwards.
    std::exception_ptr failure;
    source([&](const Unit& unit) {
        try {
            process(unit);
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
        unitProcessed();
        return true;
    });
    if (failure)
        std::rethrow_exception(failure);
}

template <typename Container, typename Process>
void Run::forEachUnit(const Container& units, Process process) {
    using Unit = typename Container::value_type;
    forEachUnit<Unit>(
        qint64(units.size()),
        [&](const std::function<bool(const Unit&)>& each) {
            for (const Unit& unit : units)
                if (!each(unit))
                    return;
        },
        process);
}

} // namespace brivalo::runs
