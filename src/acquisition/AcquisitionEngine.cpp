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

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace brivalo::acquisition {
namespace {

QString counted(qint64 n, const QString& one, const QString& many) {
    return QString::number(n) + " " + (n == 1 ? one : many);
}

} // namespace

bool ActionOutcome::hasFailures() const {
    return (journal && journal->hasFailures()) || (customers && customers->hasFailures()) ||
           (suppliers && suppliers->hasFailures());
}

bool ActionOutcome::stopped() const {
    return (journal && journal->stopped) || (customers && customers->stopped) ||
           (suppliers && suppliers->stopped);
}

AcquisitionEngine::AcquisitionEngine(firebird::Transaction& transaction, AcquisitionParameters parameters,
                                     ui::UserInterface& ui, AcquisitionLog& log, ui::ProgressSink& progress,
                                     const environment::TechnicalLog* technicalLog,
                                     runs::CommitPolicy commitPolicy)
    : m_transaction(transaction), m_parameters(std::move(parameters)), m_ui(ui),
      m_log(log), m_context{transaction, log, progress, technicalLog, commitPolicy} {}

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

bool AcquisitionEngine::ControlliPreliminari(const QString& dataIniziale, const QString& dataFinale) {
    m_log.restart();
    bool failed = false;
    if (dataIniziale.isEmpty()) {
        m_ui.information("Si prega di impostare una data iniziale");
        failed = true;
    } else if (!text::textToDate(dataIniziale).isValid()) {
        m_ui.information("La data iniziale impostata non è valida");
        failed = true;
    } else if (dataFinale.isEmpty()) {
        m_ui.information("Si prega di impostare una data finale");
        failed = true;
    } else if (!text::textToDate(dataFinale).isValid()) {
        m_ui.information("La data finale impostata non è valida");
        failed = true;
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
    if (!m_ui.confirm("Procedere con l'acquisizione?"))
        return false;
    beginRun();
    return true;
}

void AcquisitionEngine::beginRun() {
    // The window's transaction was started when it opened; a run reads the archive as it is
    // now (what other windows or users committed since), so it starts from a new snapshot.
    // The transaction carries nothing else: every run ends by committing its work.
    try {
        m_transaction.commit();
    } catch (const firebird::Error& e) {
        m_context.technical("inizio acquisizione", e.technical());
        try {
            m_transaction.rollback();
        } catch (const firebird::Error&) {
        }
    }
}

void AcquisitionEngine::endRun() {
    m_context.progress.setStatus(QString()); // hides the panel
    m_log.close();
}

ActionOutcome AcquisitionEngine::AcquisisciPrimaNota(const QString& dataIniziale, const QString& dataFinale,
                                                     JournalMode mode) {
    ActionOutcome outcome;
    if (!ControlliPreliminari(dataIniziale, dataFinale))
        return outcome;
    outcome.ran = true;
    outcome.journal =
        JournalAcquisition(m_context, m_parameters)
            .AcquisisciPrimaNota(text::textToDate(dataIniziale), text::textToDate(dataFinale), mode);
    endRun();
    MessaggioFinale(outcome);
    return outcome;
}

ActionOutcome AcquisitionEngine::AcquisisciClienti(const QString& dataIniziale, const QString& dataFinale,
                                                   const CounterpartOptions& options) {
    ActionOutcome outcome;
    if (!ControlliPreliminari(dataIniziale, dataFinale))
        return outcome;
    outcome.ran = true;
    outcome.customers =
        CounterpartAcquisition(m_context, m_parameters)
            .AcquisisciClienti(text::textToDate(dataIniziale), text::textToDate(dataFinale), options);
    endRun();
    MessaggioFinale(outcome);
    return outcome;
}

ActionOutcome AcquisitionEngine::AcquisisciFornitori(const QString& dataIniziale, const QString& dataFinale,
                                                     const CounterpartOptions& options) {
    ActionOutcome outcome;
    if (!ControlliPreliminari(dataIniziale, dataFinale))
        return outcome;
    outcome.ran = true;
    outcome.suppliers =
        CounterpartAcquisition(m_context, m_parameters)
            .AcquisisciFornitori(text::textToDate(dataIniziale), text::textToDate(dataFinale), options);
    endRun();
    MessaggioFinale(outcome);
    return outcome;
}

ActionOutcome AcquisitionEngine::AcquisisciTutto(const QString& dataIniziale, const QString& dataFinale,
                                                 const CounterpartOptions& options) {
    ActionOutcome outcome;
    if (!ControlliPreliminari(dataIniziale, dataFinale))
        return outcome;
    outcome.ran = true;
    const QDate from = text::textToDate(dataIniziale);
    const QDate to = text::textToDate(dataFinale);
    outcome.journal =
        JournalAcquisition(m_context, m_parameters).AcquisisciPrimaNota(from, to, JournalMode::WithChecks);
    if (!outcome.journal->stopped) {
        CounterpartAcquisition counterparts(m_context, m_parameters);
        outcome.customers = counterparts.AcquisisciClienti(from, to, options);
        if (!outcome.customers->stopped)
            outcome.suppliers = counterparts.AcquisisciFornitori(from, to, options);
    }
    endRun();
    MessaggioFinale(outcome);
    return outcome;
}

void AcquisitionEngine::MessaggioFinale(const ActionOutcome& outcome) {
    if (!outcome.ran)
        return;
    if (!outcome.hasFailures()) {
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
    const QString logHint = "Il dettaglio è nel file " + m_parameters.logAcquisizioni;

    QString stopMessage;
    for (const auto* stopped : {outcome.journal ? &outcome.journal->stopMessage : nullptr,
                                outcome.customers ? &outcome.customers->stopMessage : nullptr,
                                outcome.suppliers ? &outcome.suppliers->stopMessage : nullptr})
        if (stopped && !stopped->isEmpty() && stopMessage.isEmpty())
            stopMessage = *stopped;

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
