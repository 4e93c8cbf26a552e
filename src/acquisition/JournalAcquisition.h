#pragma once
// The journal acquisition: copies the registrations of a range of dates from the host's
// "PNOTA.DB" and their lines from "PNOTAMOV.DB" into PNOTA and PNOTAMOV, checking on the
// way that each VAT registration carries what the annual lists need, and logging every
// registration that is invalid, already present or that cannot be written.
//
// Each registration is written all or nothing: its header and lines under one savepoint,
// rolled back together when one of them fails. The run commits in batches (the run
// context's CommitPolicy) and at its end, so a run stopped half way keeps every registration of
// the committed batches, and a later run over the same range completes it (the rest is
// not present yet). A failed write is counted and logged and the run goes on; a lock held
// by another user, a lost connection or an unreadable source table stops the run, keeps
// what was acquired and says why in the result.

#include "acquisition/AcquisitionParameters.h"
#include "runs/RunContext.h"

#include <QDate>
#include <QString>

namespace brivalo::acquisition {

enum class JournalMode {
    WithChecks,         ///< causale exclusion and VAT checks; FLAGCLIFOR '0'
    WithoutCliForChecks ///< every registration not yet present; FLAGCLIFOR '1'
};

struct JournalResult {
    qint64 selected = 0; ///< registrations in the range
    qint64 processed = 0;
    qint64 acquired = 0;
    qint64 invalid = 0; ///< failed checks (one registration can count more than once)
    qint64 alreadyPresent = 0;
    qint64 excludedCausale = 0;
    qint64 failed = 0; ///< registrations whose header or a line could not be written
    bool stopped = false;
    QString stopMessage; ///< Italian, when stopped

    bool hasFailures() const { return failed > 0 || stopped; }
};

class JournalAcquisition {
public:
    JournalAcquisition(const runs::RunContext& context, const AcquisitionParameters& parameters)
        : m_context(context), m_parameters(parameters) {}

    /// AcquisisciPrimaNota: the registrations dated from `from` to `to`, both included, in
    /// the order of the index on DataRegistrazione. Writes the log and the summary.
    JournalResult AcquisisciPrimaNota(const QDate& from, const QDate& to, JournalMode mode);

private:
    const runs::RunContext& m_context;
    const AcquisitionParameters& m_parameters;
};

} // namespace brivalo::acquisition
