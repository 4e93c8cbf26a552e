#pragma once
// What must let a long run start and be held until it ends, whatever the end: the
// per-archive run lock (one long run at a time on an archive, ArchiveRunLock) is one. A run enters
// the guard of its context before its first step and leaves it after its last commit or
// rollback; an engine whose action chains several runs ("Acquisisci Tutto") may hold the
// guard around the whole action with RunGuardScope, and the guard then counts the nesting.

#include <QString>

namespace brivalo::runs {

class RunGuard {
public:
    virtual ~RunGuard() = default;
    /// Lets the run named `run` start, or throws RunError with the Italian message that
    /// names the run in progress.
    virtual void enter(const QString& run) = 0;
    /// Lets go of what enter() took.
    virtual void leave() noexcept = 0;
};

/// Enters a guard (when there is one) and leaves it when it goes out of scope.
class RunGuardScope {
public:
    RunGuardScope(RunGuard* guard, const QString& run) : m_guard(guard) {
        if (m_guard)
            m_guard->enter(run);
    }
    ~RunGuardScope() {
        if (m_guard)
            m_guard->leave();
    }
    RunGuardScope(const RunGuardScope&) = delete;
    RunGuardScope& operator=(const RunGuardScope&) = delete;

private:
    RunGuard* m_guard;
};

} // namespace brivalo::runs
