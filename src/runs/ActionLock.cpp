/*
 * Holds a run guard for a whole action, either the given one or an ArchiveRunLock it owns; take
 * enters it through a RunGuardScope held until release or destruction.
 */
#include "runs/ActionLock.h"

#include "environment/TechnicalLog.h"
#include "platform/ui/UserInterface.h"
#include "runs/RunError.h"

namespace brivalo::runs {

ActionLock::ActionLock(firebird::Transaction& transaction, const environment::TechnicalLog* technicalLog,
                       RunGuard* given)
    : m_guard(given), m_technicalLog(technicalLog) {
    if (!m_guard)
        m_guard = &m_runLock.emplace(transaction, RunHolder::here({}), technicalLog);
}

void ActionLock::setUserName(const QString& userName) {
    // A given guard is not changed.
    if (m_runLock)
        m_runLock->setHolder(RunHolder::here(userName));
}

bool ActionLock::take(const QString& action, ui::UserInterface& ui) {
    try {
        m_held.emplace(m_guard, action);
    } catch (const RunError& e) {
        if (m_technicalLog)
            m_technicalLog->write(action, e.technical());
        ui.error(e.userMessage());
        return false;
    }
    return true;
}

} // namespace brivalo::runs
