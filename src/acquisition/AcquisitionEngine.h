#pragma once
// The acquisition window's work without the window: what it does when it opens (the
// period of the host's journal, the upgrade of PNOTA.CAMBIO, whether the host keeps
// customers and suppliers itself), the preliminary checks, and the actions of its buttons
// (checks, one or more runs, the message at the end). The form collects the dates and
// check boxes, calls these, and shows the log and progress through the sinks it passes.
//
// The message at the end tells the truth about the whole action: "Elaborazione completata"
// only when nothing failed; otherwise how many registrations, customers or suppliers could
// not be written, and where the log is; when a run had to stop, why, and that what it
// acquired is kept and a new run completes it. "Acquisisci Tutto" goes on to customers and
// suppliers after a journal run with failed registrations (those of the acquired ones are
// needed by the lists all the same, and the next run brings the rest), but not after a
// journal run that had to stop (a lock or a lost connection would stop them too).
//
// An action holds the archive's run lock from its start to its end, around all its runs:
// while it works, no other acquisition or consolidation starts on the same archive, from
// this process or another, and one that is running keeps this one from starting (the user
// is told who runs it). The previous log is deleted only once the action holds the lock,
// after the checks and the confirmation: a refused or cancelled action leaves it alone.
//
// Before it starts, an action looks whether the host is writing one of the tables it reads
// (see SourceTableLocks): when it is, the user is warned and asked whether to go on, No
// being the default answer.

#include "acquisition/AcquisitionLog.h"
#include "acquisition/AcquisitionParameters.h"
#include "acquisition/CounterpartAcquisition.h"
#include "acquisition/JournalAcquisition.h"
#include "acquisition/SourceTableLocks.h"
#include "platform/ui/UserInterface.h"
#include "runs/ActionLock.h"
#include "runs/RunContext.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::acquisition {

/// The first and last registration date of the host's journal, as the table gives them as text.
struct JournalPeriod {
    QString dataIniziale;
    QString dataFinale;
};

/// What one button did.
struct ActionOutcome {
    bool ran = false; ///< false when a check or the confirmation stopped it
    std::optional<JournalResult> journal;
    std::optional<CounterpartResult> customers;
    std::optional<CounterpartResult> suppliers;

    bool hasFailures() const;
    bool stopped() const;
};

class AcquisitionEngine {
public:
    AcquisitionEngine(firebird::Transaction& transaction, AcquisitionParameters parameters,
                      ui::UserInterface& ui, AcquisitionLog& log, ui::ProgressSink& progress,
                      const environment::TechnicalLog* technicalLog = nullptr,
                      runs::CommitPolicy commitPolicy = {});

    const AcquisitionParameters& parameters() const { return m_parameters; }
    /// The runs' context (the window's transaction, log, progress, run guard): the window's
    /// other actions (VAT codes, agenda names) run in it too.
    const runs::RunContext& context() const { return m_context; }
    void setCommitPolicy(runs::CommitPolicy policy) { m_context.commitPolicy = policy; }
    /// The host user named to another user while an action of this engine holds the archive.
    void setUserName(const QString& userName);
    /// How the actions tell a source table the host is writing (paradox::LockDetector by default).
    void setSourceLockCheck(SourceLockCheck check) { m_sourceLockCheck = std::move(check); }

    // ---- opening the window ---------------------------------------------------------
    /// MIN and MAX of DataRegistrazione of "PNOTA.DB"; nothing (and the reason) when it cannot be read.
    std::optional<JournalPeriod> PeriodoPrimaNota(QString* problem = nullptr) const;
    /// Turns PNOTA.CAMBIO into DECIMAL(15,3) when it is not a scaled decimal, with the
    /// warning before and the error message when the change fails.
    void AggiornaCampoCambio();
    /// Whether "INIPXFB.DB" says that the host keeps customers and suppliers in the archive
    /// (CliForFB "1"); any problem reading it answers false.
    bool CliForGestitiInArchivio() const;

    // ---- the runs ------------------------------------------------------------------
    /// Checks the dates (set, real dates of the years 1900 to 2099, the initial one not
    /// after the final one), the working folder and the archive, and asks "Procedere con
    /// l'acquisizione?". False stops the action. Nothing is deleted or written here.
    bool ControlliPreliminari(const QString& dataIniziale, const QString& dataFinale);

    /// ButtonAcqPrimaNota (WithChecks) and ButtonAcqPNotaNoCliFor (WithoutCliForChecks).
    ActionOutcome AcquisisciPrimaNota(const QString& dataIniziale, const QString& dataFinale,
                                      JournalMode mode);
    /// ButtonAcqCli.
    ActionOutcome AcquisisciClienti(const QString& dataIniziale, const QString& dataFinale,
                                    const CounterpartOptions& options);
    /// ButtonAcqFor.
    ActionOutcome AcquisisciFornitori(const QString& dataIniziale, const QString& dataFinale,
                                      const CounterpartOptions& options);
    /// ButtonAcquisisci: journal, then customers and suppliers.
    ActionOutcome AcquisisciTutto(const QString& dataIniziale, const QString& dataFinale,
                                  const CounterpartOptions& options);

    /// The message at the end of an action (see the class comment).
    void MessaggioFinale(const ActionOutcome& outcome);

private:
    /// The checks, the question on held source tables, the run lock and the log's restart,
    /// then `runs` on the dates, then the end message. `runs` fills the outcome's results.
    ActionOutcome action(const QString& name, const QString& dataIniziale, const QString& dataFinale,
                         const std::vector<const archive::TableDefinition*>& sources,
                         const std::function<void(ActionOutcome&, const QDate&, const QDate&)>& runs);
    /// False when the host is writing one of `sources` and the user chooses not to go on.
    bool goOnWithHeldSources(const QString& action,
                             const std::vector<const archive::TableDefinition*>& sources);
    /// A typed date of a run: nothing and the message shown when it is missing or invalid.
    std::optional<QDate> checkedDate(const QString& typed, const QString& which);
    /// How the end message speaks of the log: where its detail is, or that it could not be written.
    QString logNotice();

    firebird::Transaction& m_transaction;
    AcquisitionParameters m_parameters;
    ui::UserInterface& m_ui;
    AcquisitionLog& m_log;
    runs::ActionLock m_lock;
    runs::RunContext m_context;
    SourceLockCheck m_sourceLockCheck = [](const paradox::TableFiles& files) {
        return paradox::LockDetector::inspect(files);
    };
};

} // namespace brivalo::acquisition
