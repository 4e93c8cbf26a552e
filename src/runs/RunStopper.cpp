/*
 * Turns the exception that stopped a run into the user's text and a technical cause, logs the
 * cause, and then ends the transaction according to the plan's CommitMode. It commits the pending
 * batch only for batch runs whose unit is closed. Other runs that wrote roll back, and lostUnits
 * reports the units lost.
 */
#include "runs/RunStopper.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "runs/BatchCommitter.h"
#include "runs/RunError.h"

namespace brivalo::runs {

StopOutcome RunStopper::stop(std::exception_ptr failure, BatchCommitter* committer, bool unitOpen) {
    StopOutcome outcome;
    QString technical;
    try {
        // Rethrown only to classify it; StopRun must be caught before RunError, its base, or its
        // unitOpen flag would be lost.
        std::rethrow_exception(failure);
    } catch (const StopRun& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
        // A StopRun reporting an open unit forces the rollback even when the caller's savepoint
        // looks closed.
        unitOpen = unitOpen || e.unitOpen();
    } catch (const paradox::ParadoxError& e) {
        outcome.userMessage = e.userMessage();
        technical = e.detail();
    } catch (const RunError& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
    } catch (const firebird::Error& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
    } catch (const std::exception& e) {
        outcome.userMessage = m_plan.internalError;
        technical = QString::fromUtf8(e.what());
    } catch (...) {
        outcome.userMessage = m_plan.internalError;
        technical = "eccezione sconosciuta";
    }
    m_context.technical(m_plan.name, technical);

    if (committer) {
        bool keep = m_plan.commits == CommitMode::InBatches && !unitOpen;
        if (keep) {
            try {
                committer->commit();
            } catch (const firebird::Error& e) {
                m_context.technical(m_plan.name + ": salvataggio finale", e.technical());
                // A failed final commit falls through to the rollback, so its batch is counted in
                // lostUnits.
                keep = false;
            }
        }
        if (!keep) {
            // Read before discardPending() clears it.
            outcome.lostUnits = committer->pending();
            committer->discardPending();
            rollback();
        }
    } else if (unitOpen) {
        rollback();
    }
    if (!m_plan.stopLine.isEmpty())
        m_context.log.line(m_plan.stopLine + outcome.userMessage);
    return outcome;
}

void RunStopper::rollback() {
    try {
        // Errors are logged and not thrown, because stop() runs inside execute()'s catch and
        // execute() never throws.
        m_context.transaction.rollback();
    } catch (const firebird::Error& e) {
        m_context.technical(m_plan.name + ": annullamento", e.technical());
    }
}

} // namespace brivalo::runs
