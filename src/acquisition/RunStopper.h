#pragma once
// What a run does when it must stop half way (a lock held by another user, a lost
// connection, an unreadable source table): it keeps what it acquired by committing the
// pending batch, unless the transaction may hold part of a unit, in which case the batch
// is rolled back (the next run acquires it, as it is not present). It writes the reason
// to the log and the technical cause to the technical log.

#include "acquisition/RunContext.h"

#include <QString>
#include <exception>

namespace brivalo::acquisition {

class BatchCommitter;

struct StopOutcome {
    QString userMessage;
    /// Units counted as written that were rolled back with their batch.
    qint64 lostUnits = 0;
};

class RunStopper {
public:
    RunStopper(const RunContext& context, QString what) : m_context(context), m_what(std::move(what)) {}

    /// Handles the exception that stopped the run; `committer` is null when nothing was written yet.
    StopOutcome stop(std::exception_ptr failure, BatchCommitter* committer, bool unitOpen);

private:
    const RunContext& m_context;
    QString m_what;
};

} // namespace brivalo::acquisition
