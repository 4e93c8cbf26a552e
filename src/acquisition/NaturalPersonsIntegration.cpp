#include "acquisition/NaturalPersonsIntegration.h"

#include "acquisition/AcquisitionRun.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostPath.h"
#include "runs/Run.h"
#include "runs/RunError.h"

#include <QFileInfo>
#include <vector>

namespace brivalo::acquisition {
namespace {

const char* kTitle = "Integrazione dati persona fisica clienti";

struct Candidate {
    QString code;
    QString pfCognome;
    QString pfNome;
    QString cf;
    QString pi;
};

// Every customer with a codice fiscale that any registration of the archive names.
std::vector<Candidate> selectCandidates(firebird::Transaction& transaction) {
    firebird::Statement select(transaction,
                               QStringList{"SELECT", "   A.CODICE,", "   A.PFCOGNOME,", "   A.PFNOME,",
                                           "   A.CF,", "   A.PI", "FROM", "   CLIENTI A", "WHERE",
                                           "   (A.CF IS NOT NULL)", "   AND(A.CODICE IN(", "      SELECT",
                                           "         A1.CODICECLIENTE", "      FROM", "         PNOTA A1",
                                           "      )", "   )", "ORDER BY", "   A.CODICE"}
                                   .join('\n'));
    select.execute();
    std::vector<Candidate> candidates;
    while (select.next())
        candidates.push_back(
            {select.text(0), select.text(1), select.text(2), select.text(3), select.text(4)});
    select.closeCursor();
    return candidates;
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString quoted(const QString& text) {
    return "\"" + text + "\"";
}

} // namespace

bool StringaContieneLettere(const QString& text) {
    for (QChar c : text.toUpper())
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

IntegrationResult NaturalPersonsIntegration::Integra(const QString& agendaPath) {
    IntegrationResult result;
    firebird::Transaction& transaction = m_context.transaction;
    std::vector<Candidate> candidates;
    try {
        transaction.restart(); // what others committed, the journal acquisition's customers among it
        candidates = selectCandidates(transaction);
    } catch (const firebird::Error& e) {
        m_context.technical("integrazione clienti Vantrel", e.technical());
        m_ui.error(e.userMessage());
        return result;
    }
    result.candidates = qint64(candidates.size());
    if (candidates.empty()) {
        m_ui.warning("Nessun cliente (con codice fiscale) coinvolto nel periodo indicato");
        return result;
    }

    m_context.progress.setStatus(kTitle);
    m_context.progress.setRange(100);
    m_context.progress.setValue(0);
    const QFileInfo file(text::nativePath(agendaPath));
    if (agendaPath.isEmpty() || !file.isFile()) {
        m_ui.error("Archivio\r\"" + agendaPath + "\"\rnon trovato");
        m_context.progress.setStatus(QString());
        return result;
    }
    const qsizetype slash = agendaPath.lastIndexOf('\\');
    const QString folder =
        slash < 0 ? text::hostPath(file.absolutePath()) + "\\" : agendaPath.left(slash + 1);
    firebird::Attachment agenda;
    if (!m_opener(agenda, folder, file.fileName())) {
        m_context.progress.setStatus(QString());
        return result;
    }
    result.ran = true;

    m_context.log.line("");
    m_context.log.line(kTitle);
    runs::Run run(m_context, acquisitionRunPlan("integrazione clienti Vantrel"));
    const runs::RunOutcome outcome = run.execute([&](runs::Run& r) {
        firebird::Transaction agendaTransaction(
            agenda, firebird::TransactionParameters::fromNames({"isc_tpb_concurrency", "isc_tpb_read"}));
        firebird::Statement names(agendaTransaction,
                                  "SELECT\n   COGNOME,\n   NOME\nFROM\n   CLIENTI\nWHERE\n   CF=:CF");
        firebird::Statement update(transaction, "UPDATE CLIENTI SET\nPFCOGNOME=:PFCOGNOME,\nPFNOME=:PFNOME,\n"
                                                "SOGGETTOPERSONAFISICA=1\nWHERE\n   CODICE=:CODICE");
        r.forEachUnit(candidates, [&](const Candidate& c) {
            if (!c.pi.isEmpty() || c.cf.isEmpty() || !StringaContieneLettere(c.cf))
                return;
            names.bind("CF", c.cf);
            names.execute();
            const bool found = names.next();
            const QString cognome = found ? names.text(0) : QString();
            const QString nome = found ? names.text(1) : QString();
            names.closeCursor();
            if (!found || (cognome.isEmpty() && nome.isEmpty()))
                return;
            if ((!c.pfCognome.isEmpty() && c.pfCognome != cognome) ||
                (!c.pfNome.isEmpty() && c.pfNome != nome)) {
                ++result.notIntegrable;
                m_context.log.line("Il cliente " + c.code + " in Tolvena ha " + "cognome " +
                                   quoted(c.pfCognome) + " e nome " + quoted(c.pfNome) + ", " +
                                   "mentre in Vantrel ha cognome " + quoted(cognome) + " e nome " +
                                   quoted(nome));
                return;
            }
            try {
                update.bind("PFCOGNOME", textOrNull(cognome));
                update.bind("PFNOME", textOrNull(nome));
                update.bind("CODICE", c.code);
                update.execute();
            } catch (const firebird::Error& e) {
                m_context.technical("integrazione cliente " + c.code, e.technical());
                if (e.isConnectionFailure())
                    throw runs::StopRun(e.userMessage(), e.technical());
                ++result.failed;
                m_context.log.line("Errore durante l'integrazione del cliente " + c.code);
                m_context.log.line("");
                return;
            }
            ++result.integrated;
            r.unitWritten();
        });
    });
    if (outcome.stopped) {
        result.stopped = true;
        result.stopMessage = outcome.stopMessage;
        result.integrated -= outcome.lostUnits;
    }
    m_context.log.line("Riepilogo integrazione Clienti:");
    m_context.log.line("Totale clienti integrati: " + QString::number(result.integrated));
    m_context.log.line("Totale clienti non integrabili: " + QString::number(result.notIntegrable));
    m_context.log.line("Totale integrazioni fallite: " + QString::number(result.failed));
    agenda.disconnect();
    m_context.progress.setStatus(QString());
    if (outcome.stopped)
        m_ui.error(outcome.stopMessage);
    return result;
}

} // namespace brivalo::acquisition
