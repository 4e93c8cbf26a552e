#pragma once
// The run lock an engine holds around a whole action, from after its question to before its
// end message, so that what the action checks once it holds the lock ("is the year already
// consolidated") stays true until its runs have written: two users who both answered Yes
// cannot both write the same year. The guard is the one the engine was given (tests) or the
// archive's run lock (ArchiveRunLock) on the engine's transaction; the engine puts guard()
// in its RunContext, so its runs only count a nested entry.

#include "runs/ArchiveRunLock.h"

#include <QString>
#include <optional>

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::runs {

class ActionLock {
public:
    /// `given`: the guard to hold instead of the archive's run lock (none: the run lock).
    ActionLock(firebird::Transaction& transaction, const environment::TechnicalLog* technicalLog,
               RunGuard* given = nullptr);
    ActionLock(const ActionLock&) = delete;
    ActionLock& operator=(const ActionLock&) = delete;

    RunGuard* guard() { return m_guard; }
    /// The host user named to another user the lock refuses.
    void setUserName(const QString& userName);

    /// Takes the lock for `action`. A refusal is shown to the user (who holds the archive, when
    /// known), its cause goes to the technical log, and the answer is false. Taking the lock
    /// afresh restarts the engine's transaction: what is read next is the archive as it is now.
    bool take(const QString& action, ui::UserInterface& ui);
    /// Lets go of the lock (others may start while the end message is on screen).
    void release() { m_held.reset(); }

private:
    std::optional<ArchiveRunLock> m_runLock;
    RunGuard* m_guard;
    const environment::TechnicalLog* m_technicalLog;
    std::optional<RunGuardScope> m_held;
};

} // namespace brivalo::runs
