#pragma once
// What every long run works with, whatever its feature: the archive transaction it
// writes in, the log and progress sinks, the technical log for the causes of failures,
// how often it commits, the guard that must let it start and who starts it. A feature's own parameters
// travel beside it, in the feature's engine.

#include "platform/ui/UserInterface.h"
#include "runs/BatchCommitter.h"

#include <QString>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::environment {
class TechnicalLog;
}

namespace brivalo::runs {

class RunGuard;

struct RunContext {
    firebird::Transaction& transaction;
    ui::LogSink& log;
    ui::ProgressSink& progress;
    const environment::TechnicalLog* technicalLog = nullptr;
    /// How a run that commits in batches sizes them.
    CommitPolicy commitPolicy = {};
    /// Held for the whole of each run when set (see RunGuard). When none is set, a run that
    /// writes takes the archive's run lock (ArchiveRunLock) for itself.
    RunGuard* guard = nullptr;
    /// The host user who starts the runs, named to another user the run lock refuses.
    QString userName = {};

    void technical(const QString& context, const QString& cause) const;
};

} // namespace brivalo::runs
