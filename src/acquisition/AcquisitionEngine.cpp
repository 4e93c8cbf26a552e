/*
 * Implements the acquisition window's work. Each button goes through action(), which runs the
 * preliminary checks, asks about source tables the host holds, takes the run lock and restarts the
 * log. It then hands the dates to a run lambda, and afterwards clears progress, closes the log,
 * releases the lock and shows the end message. The lambdas build JournalAcquisition and
 * CounterpartAcquisition on the shared m_context and store their results in an ActionOutcome,
 * which MessaggioFinale reads to choose between information, warning and error.
 */
#include "acquisition/AcquisitionEngine.h"

#include "acquisition/CambioColumnUpgrade.h"
#include "archive/SourceLayouts.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "runs/RunDates.h"
#include "runs/RunError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace brivalo::acquisition {
namespace {

// For example, counted(1, ...) gives "1 cliente non acquisito"; 0 and 2 take the plural.
QString counted(qint64 n, const QString& one, const QString& many) {
    return QString::number(n) + " " + (n == 1 ? one : many);
}

// The journal actions read PNOTA and PNOTAMOV, so these two are the tables checked for host locks.
std::vector<const archive::TableDefinition*> journalSources() {
    return {&archive::pnotaTable(), &archive::pnotamovTable()};
}

} // namespace

// A result that is absent, because its run was never reached, counts as no failure.
bool ActionOutcome::hasFailures() const {
    return (journal && journal->hasFailures()) || (customers && customers->hasFailures()) ||
           (suppliers && suppliers->hasFailures());
}

// True as soon as any one of the present results stopped.
bool ActionOutcome::stopped() const {
    return (journal && journal->stopped) || (customers && customers->stopped) ||
           (suppliers && suppliers->stopped);
}

// m_context takes m_lock.guard(), which works only because m_lock is declared, and so constructed,
// before m_context.
AcquisitionEngine::AcquisitionEngine(firebird::Transaction& transaction, AcquisitionParameters parameters,
                                     ui::UserInterface& ui, AcquisitionLog& log, ui::ProgressSink& progress,
                                     const environment::TechnicalLog* technicalLog,
                                     runs::CommitPolicy commitPolicy)
    : m_transaction(transaction), m_parameters(std::move(parameters)), m_ui(ui), m_log(log),
      m_lock(transaction, technicalLog), m_context{transaction,  log,          progress,
                                                   technicalLog, commitPolicy, m_lock.guard()} {}

// The lock keeps its own copy of the name, because it is the lock that names the user to others.
void AcquisitionEngine::setUserName(const QString& userName) {
    m_context.userName = userName;
    m_lock.setUserName(userName);
}

// Opens PNOTA.DB in the working folder and reads the MIN and MAX of DataRegistrazione as text. A
// Paradox error becomes a technical log line, the user message is written into `problem` when it
// is not null, and the method returns nothing.
std::optional<JournalPeriod> AcquisitionEngine::PeriodoPrimaNota(QString* problem) const {
    try {
        const archive::TableDefinition& pnota = archive::pnotaTable();
        const paradox::ParadoxTable journal =
            paradox::ParadoxTable::open(m_parameters.workingFolder() + pnota.sourceFolder, pnota.sourceFile);
        return JournalPeriod{text::valueToText(journal.minimum("DataRegistrazione")),
                             text::valueToText(journal.maximum("DataRegistrazione"))};
    } catch (const paradox::ParadoxError& e) {
        m_context.technical("apertura acquisizioni: PNOTA.DB", e.detail());
        if (problem)
            *problem = e.userMessage();
    }
    return std::nullopt;
}

// A failing check is only logged and gives up quietly. Once the change is known to be needed, the
// warning comes before the upgrade, and a failing upgrade is logged and reported but not rethrown,
// so the window still opens.
void AcquisitionEngine::AggiornaCampoCambio() {
    CambioColumnUpgrade upgrade(m_transaction);
    try {
        if (!upgrade.isNeeded())
            return;
    } catch (const firebird::Error& e) {
        // No PNOTA or no CAMBIO: the runs will say so; the window opens all the same.
        m_context.technical("controllo campo CAMBIO di PNOTA", e.technical());
        return;
    }
    m_ui.warning("Campo CAMBIO da aggiornare. Verrà aggiornato ora");
    try {
        upgrade.run();
    } catch (const firebird::Error& e) {
        m_context.technical("aggiornamento campo CAMBIO di PNOTA", e.technical());
        m_ui.error("Errore interno durante l'aggiornamento del campo CAMBIO di PNOTA");
    }
}

// Reads CliForFB from the first row of INIPXFB.DB. A missing field, an empty table (the value
// stays empty) or any std::exception all answer false.
bool AcquisitionEngine::CliForGestitiInArchivio() const {
    try {
        const archive::SourceTableLayout& inipxfb = archive::inipxfbSource();
        const paradox::ParadoxTable table =
            paradox::ParadoxTable::open(m_parameters.workingFolder() + inipxfb.folder, inipxfb.file);
        const int field = table.fieldIndex("CliForFB");
        if (field < 0)
            return false;
        QString value;
        table.scan([&](const paradox::RecordView& record) {
            value = text::valueToText(record.value(field));
            return false; // the first row only
        });
        return value == "1";
    } catch (const std::exception&) {
        return false;
    }
}

// The checks run in order: empty, not a real date, year outside the run years. `which` ("iniziale"
// or "finale") goes into each message, and only the first failing check speaks.
std::optional<QDate> AcquisitionEngine::checkedDate(const QString& typed, const QString& which) {
    if (typed.isEmpty()) {
        m_ui.information("Si prega di impostare una data " + which);
        return std::nullopt;
    }
    const QDate date = text::textToDate(typed);
    if (!date.isValid()) {
        m_ui.information("La data " + which + " impostata non è valida");
        return std::nullopt;
    }
    if (!runs::isRunYear(date.year())) {
        m_ui.information(
            QString("La data %1 impostata non è valida: l'anno deve essere compreso tra il %2 e il %3")
                .arg(which)
                .arg(runs::kFirstRunYear)
                .arg(runs::kLastRunYear));
        return std::nullopt;
    }
    return date;
}

// failed starts true so that a missing or invalid date leaves it set. Empty folder and archive are
// always reported, but whether they exist is checked only when the dates passed. For example, an
// empty initial date with a nonexistent folder shows only the date message, while an empty date
// with an empty folder shows both.
bool AcquisitionEngine::ControlliPreliminari(const QString& dataIniziale, const QString& dataFinale) {
    bool failed = true;
    if (const std::optional<QDate> from = checkedDate(dataIniziale, "iniziale")) {
        if (const std::optional<QDate> to = checkedDate(dataFinale, "finale")) {
            // Equal dates are accepted; only an initial date after the final one fails.
            failed = *from > *to;
            if (failed)
                m_ui.information("La data iniziale impostata è successiva alla data finale");
        }
    }

    const QString folder = m_parameters.directoryDiLavoro;
    if (folder.isEmpty()) {
        m_ui.warning("Directory di lavoro impostata non valida");
        failed = true;
    } else if (!failed && !QFileInfo(text::nativePath(folder)).isDir()) {
        m_ui.warning("Directory di lavoro impostata non valida");
        failed = true;
    }

    const QString archive = m_parameters.archivio;
    if (archive.isEmpty()) {
        m_ui.warning("Posizione archivio impostata non valida");
        failed = true;
    } else if (!failed && !QFileInfo(text::nativePath(archive)).isFile()) {
        m_ui.warning("Posizione archivio impostata non valida");
        failed = true;
    }

    if (failed)
        return false;
    // The question is asked only when every check passed.
    return m_ui.confirm("Procedere con l'acquisizione?");
}

// Returns true at once when nothing is held. Otherwise every held table gets a technical log line,
// and one question with No as the default decides.
bool AcquisitionEngine::goOnWithHeldSources(const QString& action,
                                            const std::vector<const archive::TableDefinition*>& sources) {
    const std::vector<HeldSourceTable> held =
        heldSourceTables(m_parameters.workingFolder(), sources, m_sourceLockCheck);
    if (held.empty())
        return true;
    for (const HeldSourceTable& table : held)
        m_context.technical(action + ": " + table.fileName + " in uso", table.reason);
    return m_ui.confirmDefaultNo(heldSourceQuestion(held));
}

ActionOutcome
AcquisitionEngine::action(const QString& name, const QString& dataIniziale, const QString& dataFinale,
                          const std::vector<const archive::TableDefinition*>& sources,
                          const std::function<void(ActionOutcome&, const QDate&, const QDate&)>& runs) {
    ActionOutcome outcome;
    // Short-circuit: the held-table question comes only after the checks and the confirmation.
    // Either refusal returns with ran still false, so MessaggioFinale shows nothing.
    if (!ControlliPreliminari(dataIniziale, dataFinale) || !goOnWithHeldSources(name, sources))
        return outcome;
    // The lock is taken before anything is deleted or written, and held around every run of
    // the action; taking it afresh also makes the runs read the archive as it is now.
    if (!m_lock.take(name, m_ui))
        return outcome;
    // The previous log is cleared only once the lock is held.
    m_log.restart();
    outcome.ran = true;
    // Parsing the text again is sound here because ControlliPreliminari has already validated both
    // dates.
    runs(outcome, text::textToDate(dataIniziale), text::textToDate(dataFinale));
    m_context.progress.setStatus(QString()); // hides the panel
    m_log.close();
    m_lock.release(); // others may start while the end message is on screen
    MessaggioFinale(outcome);
    return outcome;
}

ActionOutcome AcquisitionEngine::AcquisisciPrimaNota(const QString& dataIniziale, const QString& dataFinale,
                                                     JournalMode mode) {
    // Only the journal result is filled, so customers and suppliers stay empty in the outcome.
    return action("acquisizione prima nota", dataIniziale, dataFinale, journalSources(),
                  [&](ActionOutcome& outcome, const QDate& from, const QDate& to) {
                      outcome.journal =
                          JournalAcquisition(m_context, m_parameters).AcquisisciPrimaNota(from, to, mode);
                  });
}

ActionOutcome AcquisitionEngine::AcquisisciClienti(const QString& dataIniziale, const QString& dataFinale,
                                                   const CounterpartOptions& options) {
    return action(
        "acquisizione clienti", dataIniziale, dataFinale, {&archive::clientiTable()},
        [&](ActionOutcome& outcome, const QDate& from, const QDate& to) {
            outcome.customers =
                CounterpartAcquisition(m_context, m_parameters).AcquisisciClienti(from, to, options);
        });
}

ActionOutcome AcquisitionEngine::AcquisisciFornitori(const QString& dataIniziale, const QString& dataFinale,
                                                     const CounterpartOptions& options) {
    return action(
        "acquisizione fornitori", dataIniziale, dataFinale, {&archive::fornitoTable()},
        [&](ActionOutcome& outcome, const QDate& from, const QDate& to) {
            outcome.suppliers =
                CounterpartAcquisition(m_context, m_parameters).AcquisisciFornitori(from, to, options);
        });
}

// Runs the journal with checks, then customers and suppliers through one CounterpartAcquisition. A
// stopped journal skips both, and a stopped customer run skips suppliers, leaving their results
// empty.
ActionOutcome AcquisitionEngine::AcquisisciTutto(const QString& dataIniziale, const QString& dataFinale,
                                                 const CounterpartOptions& options) {
    return action("acquisizione prima nota, clienti e fornitori", dataIniziale, dataFinale,
                  {&archive::pnotaTable(), &archive::pnotamovTable(), &archive::clientiTable(),
                   &archive::fornitoTable()},
                  [&](ActionOutcome& outcome, const QDate& from, const QDate& to) {
                      outcome.journal = JournalAcquisition(m_context, m_parameters)
                                            .AcquisisciPrimaNota(from, to, JournalMode::WithChecks);
                      if (outcome.journal->stopped)
                          return;
                      CounterpartAcquisition counterparts(m_context, m_parameters);
                      outcome.customers = counterparts.AcquisisciClienti(from, to, options);
                      if (!outcome.customers->stopped)
                          outcome.suppliers = counterparts.AcquisisciFornitori(from, to, options);
                  });
}

// When the log could not be written, the cause also goes to the technical log, and the notice says
// the lines exist only in the window.
QString AcquisitionEngine::logNotice() {
    if (!m_log.writeFailed())
        return "Il dettaglio è nel file " + m_parameters.logAcquisizioni;
    m_context.technical("log acquisizioni", m_log.failureCause());
    return "Attenzione: non è stato possibile scrivere il file di log " + m_parameters.logAcquisizioni +
           ": le righe del log sono solo nella finestra.";
}

// Nothing is shown for an action that never ran. A clean run with an unwritable log becomes a
// warning instead of plain information.
void AcquisitionEngine::MessaggioFinale(const ActionOutcome& outcome) {
    if (!outcome.ran)
        return;
    if (!outcome.hasFailures()) {
        if (m_log.writeFailed())
            m_ui.warning("Elaborazione completata\n" + logNotice());
        else
            m_ui.information("Elaborazione completata");
        return;
    }
    QStringList lines;
    if (outcome.journal && outcome.journal->failed > 0)
        lines << "- " + counted(outcome.journal->failed, "registrazione di prima nota non acquisita",
                                "registrazioni di prima nota non acquisite");
    if (outcome.customers && outcome.customers->failed > 0)
        lines << "- " + counted(outcome.customers->failed, "cliente non acquisito", "clienti non acquisiti");
    if (outcome.suppliers && outcome.suppliers->failed > 0)
        lines << "- " +
                     counted(outcome.suppliers->failed, "fornitore non acquisito", "fornitori non acquisiti");
    const QString logHint = logNotice();

    QString stopMessage;
    // Takes the first non-empty stop message in the order journal, customers, suppliers. For
    // example, if the journal has no message and customers stopped with one, the customers'
    // message is used.
    for (const auto* stopped : {outcome.journal ? &outcome.journal->stopMessage : nullptr,
                                outcome.customers ? &outcome.customers->stopMessage : nullptr,
                                outcome.suppliers ? &outcome.suppliers->stopMessage : nullptr})
        if (stopped && !stopped->isEmpty() && stopMessage.isEmpty())
            stopMessage = *stopped;

    // A stop is shown as an error that still lists any failure counts, while failures alone get a
    // warning.
    if (outcome.stopped()) {
        QString text = stopMessage + "\nL'acquisizione è stata interrotta: i dati già acquisiti sono stati "
                                     "salvati e ripetendo l'acquisizione si completa.";
        if (!lines.isEmpty())
            text += "\n" + lines.join("\n");
        m_ui.error(text + "\n" + logHint);
        return;
    }
    m_ui.warning("Elaborazione completata con errori:\n" + lines.join("\n") + "\n" + logHint);
}

} // namespace brivalo::acquisition
