#include "acquisition/RunStopper.h"

#include "acquisition/AcquisitionError.h"
#include "acquisition/BatchCommitter.h"
#include "acquisition/UnitOfWork.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"

namespace brivalo::acquisition {

StopOutcome RunStopper::stop(std::exception_ptr failure, BatchCommitter* committer, bool unitOpen) {
    StopOutcome outcome;
    QString technical;
    try {
        std::rethrow_exception(failure);
    } catch (const StopRun& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
        unitOpen = unitOpen || e.unitOpen();
    } catch (const paradox::ParadoxError& e) {
        outcome.userMessage = e.userMessage();
        technical = e.detail();
    } catch (const AcquisitionError& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
    } catch (const firebird::Error& e) {
        outcome.userMessage = e.userMessage();
        technical = e.technical();
    } catch (const std::exception& e) {
        outcome.userMessage = "Errore interno durante l'acquisizione";
        technical = QString::fromUtf8(e.what());
    } catch (...) {
        outcome.userMessage = "Errore interno durante l'acquisizione";
        technical = "eccezione sconosciuta";
    }
    m_context.technical(m_what, technical);

    firebird::Transaction& transaction = m_context.transaction;
    if (committer) {
        bool keep = !unitOpen;
        if (keep) {
            try {
                committer->commit();
            } catch (const firebird::Error& e) {
                m_context.technical(m_what + ": salvataggio finale", e.technical());
                keep = false;
            }
        }
        if (!keep) {
            outcome.lostUnits = committer->pending();
            committer->discardPending();
            try {
                transaction.rollback();
            } catch (const firebird::Error& e) {
                m_context.technical(m_what + ": annullamento", e.technical());
            }
        }
    } else if (unitOpen) {
        try {
            transaction.rollback();
        } catch (const firebird::Error& e) {
            m_context.technical(m_what + ": annullamento", e.technical());
        }
    }
    m_context.log.line("Acquisizione interrotta: " + outcome.userMessage);
    return outcome;
}

} // namespace brivalo::acquisition
