/*
 * Drives one consolidation from the window's values. Elabora restarts the log and the transaction,
 * runs ControlliPreliminari, then looks for registrations without a document date with one cheap
 * query; if it finds any, it lists them per kind in the log and stops. Only after that does it ask
 * for confirmation, take the run lock, recheck the year and hand the work to ListConsolidation
 * through the shared RunContext. A read that fails before the run goes through readFailed to the
 * technical log and the user. Once the lock is taken, every path releases it before its final
 * message.
 */
#include "customer_supplier_list/ConsolidamentoElenchi.h"

#include "customer_supplier_list/CounterpartKind.h"
#include "customer_supplier_list/ListYear.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QFileInfo>

namespace brivalo::customer_supplier_list {

namespace {

const char* const kEmptyYear = "Si prega di impostare un anno";
const char* const kEmptyLimit = "Si prega di impostare una data di limitazione per la ricerca dei documenti";
const char* const kInvalidArchive = "Posizione archivio impostata non valida";
const char* const kInvalidYear = "Si prega di impostare un anno valido";
const char* const kInvalidLimit =
    "Si prega di impostare una data valida di limitazione per la ricerca dei documenti";
const char* const kAlreadyConsolidated = "L'anno impostato è già stato consolidato";
const char* const kUnclassified = "Sono presenti dei codici IVA non classificati: prima di eseguire il "
                                  "consolidamento si prega di classificarli tutti";
const char* const kNoDocumentDate = "Sono presenti delle registrazioni senza Data Documento: impossibile "
                                    "procedere con l'elaborazione";

/// The kinds a step works on: suppliers only, or customers then suppliers.
std::vector<CounterpartKind> kindsOf(ConsolidationScope scope, const ListParameters& parameters) {
    // Customers are pushed first, so with Tutto the log and the queries handle customers before
    // suppliers.
    std::vector<CounterpartKind> kinds;
    if (scope == ConsolidationScope::Tutto)
        kinds.push_back(CounterpartKind::customers(parameters));
    kinds.push_back(CounterpartKind::suppliers(parameters));
    return kinds;
}

/// "FROM PNOTA P LEFT JOIN CLIENTI C ON (P.CODICECLIENTE=C.CODICE)"
QString joinedCounterparts(const CounterpartKind& kind) {
    return "FROM PNOTA P LEFT JOIN " + kind.table + " " + kind.alias + " ON (P." + kind.codeColumn + "=" +
           kind.alias + ".CODICE)";
}

} // namespace

// m_context is built with m_lock.guard(), so m_lock has to be constructed first, which its earlier
// declaration ensures. The default clock reads the current time, and setClock replaces it.
ConsolidamentoElenchi::ConsolidamentoElenchi(firebird::Transaction& transaction, ListParameters parameters,
                                             ui::UserInterface& ui, acquisition::AcquisitionLog& log,
                                             ui::ProgressSink& progress,
                                             const environment::TechnicalLog* technicalLog,
                                             runs::RunGuard* guard)
    : m_transaction(transaction), m_parameters(std::move(parameters)), m_ui(ui), m_log(log),
      m_lock(transaction, technicalLog, guard), m_context{transaction,  log, progress,
                                                          technicalLog, {},  m_lock.guard()},
      m_clock([] { return QDateTime::currentDateTime(); }) {}

void ConsolidamentoElenchi::setUserName(const QString& userName) {
    m_context.userName = userName;
    m_lock.setUserName(userName);
}

QString ConsolidamentoElenchi::timestamp() const {
    // Day/month/year with a 24-hour time, as shown on each "Consolidamento" log line.
    return m_clock().toString("dd/MM/yyyy hh:mm:ss");
}

void ConsolidamentoElenchi::restartTransaction() {
    // The window's transaction was started when it opened; the consolidation reads the
    // archive as it is now. The transaction carries nothing else: every run commits or rolls back.
    try {
        // A failed restart is only logged: the run goes on in the transaction as it was, and any
        // later read reports its own error.
        m_transaction.restart();
    } catch (const firebird::Error& e) {
        m_context.technical("inizio consolidamento", e.technical());
    }
}

void ConsolidamentoElenchi::readFailed(const QString& context, const std::exception& e) {
    // A Firebird error carries both a technical text and a user message. Any other exception shows
    // a generic message, and its what() text goes only to the technical log.
    if (const auto* fb = dynamic_cast<const firebird::Error*>(&e)) {
        m_context.technical(context, fb->technical());
        m_ui.error(fb->userMessage());
    } else {
        m_context.technical(context, QString::fromUtf8(e.what()));
        m_ui.error("Errore interno durante il consolidamento");
    }
}

bool ConsolidamentoElenchi::ControlliPreliminari(const QString& anno, const QString& dataFinoAl) {
    // The cheap value checks come first, and the archive is read only at the end, so a bad value
    // never reaches the database. Empty values and bad values are information messages; a bad
    // archive path is a warning.
    if (anno.isEmpty()) {
        m_ui.information(kEmptyYear);
        return false;
    }
    if (dataFinoAl.trimmed().isEmpty()) {
        m_ui.information(kEmptyLimit);
        return false;
    }
    // The path must name an existing file once made native; a directory fails isFile().
    if (m_parameters.archivio.isEmpty() || !QFileInfo(text::nativePath(m_parameters.archivio)).isFile()) {
        m_ui.warning(kInvalidArchive);
        return false;
    }
    // Elabora dereferences listYear(anno) directly and relies on this check having passed first.
    if (!listYear(anno)) {
        m_ui.information(kInvalidYear);
        return false;
    }
    if (!text::textToDate(dataFinoAl).isValid()) {
        m_ui.information(kInvalidLimit);
        return false;
    }
    try {
        if (isConsolidated(m_transaction, anno)) {
            m_ui.information(kAlreadyConsolidated);
            return false;
        }
        // One unclassified code is enough to refuse; an invalid scalar means the query returned no
        // row.
        firebird::Statement unclassified(m_transaction,
                                         "SELECT FIRST 1 CODICE FROM CODIVA WHERE CLASSIFICAZIONE IS NULL");
        if (unclassified.scalar().isValid()) {
            m_ui.information(kUnclassified);
            return false;
        }
    } catch (const std::exception& e) {
        readFailed("controlli preliminari del consolidamento", e);
        return false;
    }
    return true;
}

bool ConsolidamentoElenchi::anyWithoutDocumentDate(const RegistrationWindow& window,
                                                   ConsolidationScope scope) {
    SqlText select("SELECT FIRST 1 1 FROM PNOTA P");
    SqlText ofAKind; // "((P.CODICECLIENTE IS NOT NULL) AND (C...)) OR ((P.CODICEFORNITORE ...))"
    // One query covers every kind of the scope. Each kind adds its LEFT JOIN, and the
    // national-counterpart tests are joined by OR. With Tutto the filter reads (customers test) OR
    // (suppliers test), and the archive is read once.
    for (const CounterpartKind& kind : kindsOf(scope, m_parameters)) {
        select << "LEFT JOIN " + kind.table + " " + kind.alias + " ON (P." + kind.codeColumn + "=" +
                      kind.alias + ".CODICE)";
        const SqlText national = SqlText("(P." + kind.codeColumn + " IS NOT NULL) AND")
                                     .append(RegistrationWindow::nationalCounterpart(kind))
                                     .parenthesized();
        ofAKind.append(ofAKind.isEmpty() ? national : national.prefixed("OR "));
    }
    // The registration's own conditions first: the counterparts are looked up only for those
    // without a document date.
    select.append(RegistrationWindow::where(
        {SqlText("(P.DATADOCUMENTO IS NULL)"), window.acquiredForLists("P"), window.withProtocol("P"),
         window.registeredInWindow("P"), window.causaleNotExcluded("P"), ofAKind.parenthesized()}));
    // SELECT FIRST 1 1 returns a row only when some registration qualifies, so a valid scalar
    // means at least one.
    return select.prepare(m_transaction)->scalar().isValid();
}

void ConsolidamentoElenchi::ControlloDateDocumento(const RegistrationWindow& window,
                                                   ConsolidationScope scope) {
    m_log.line("Consolidamento " + timestamp());
    // Unlike the check above, each kind gets its own query, so the log lists each kind's
    // registrations in order of registration date and number.
    for (const CounterpartKind& kind : kindsOf(scope, m_parameters)) {
        SqlText select("SELECT P.NREGISTRAZIONE, P.DATAREGISTRAZIONE");
        select << joinedCounterparts(kind);
        select.append(RegistrationWindow::where(
            {SqlText("(P." + kind.codeColumn + " IS NOT NULL)"), window.acquiredForLists("P"),
             RegistrationWindow::nationalCounterpart(kind), SqlText("(P.DATADOCUMENTO IS NULL)"),
             window.withProtocol("P"), window.registeredInWindow("P"), window.causaleNotExcluded("P")}));
        select << "ORDER BY P.DATAREGISTRAZIONE, P.NREGISTRAZIONE";
        const auto query = select.prepare(m_transaction);
        query->execute();
        while (query->next())
            m_log.line("La registrazione n° " + query->text(0) + " del " +
                       text::valueToText(query->value(1)) + " non " + "presenta una Data Documento");
        // The cursor is closed before the next kind's query is prepared.
        query->closeCursor();
    }
    m_log.line(" ");
    // One message for all kinds, shown after the whole list is in the log.
    m_ui.information(kNoDocumentDate);
}

ConsolidationResult ConsolidamentoElenchi::Elabora(const QString& anno, const QString& dataFinoAl,
                                                   ConsolidationScope scope) {
    ConsolidationResult result;
    m_log.restart();
    // The restart comes before the checks so that the consolidated-year and classification reads
    // see what others committed.
    restartTransaction();
    if (!ControlliPreliminari(anno, dataFinoAl))
        return result;
    // Built once from the year and date that the checks accepted, and used both for the
    // document-date search and for the run.
    const RegistrationWindow window(*listYear(anno), text::textToDate(dataFinoAl), m_parameters);
    try {
        // The try also covers the listing, so a throw while logging the registrations goes through
        // readFailed as well.
        if (anyWithoutDocumentDate(window, scope)) {
            ControlloDateDocumento(window, scope);
            // The log is closed here because it now holds the listing; ran stays false.
            m_log.close();
            return result;
        }
    } catch (const std::exception& e) {
        readFailed("lettura della prima nota dell'anno", e);
        m_log.close();
        return result;
    }
    // A No returns without taking the lock and without closing the log.
    if (!m_ui.confirm("Procedere con l'elaborazione?"))
        return result;
    // Held until the end message; taking it rereads the archive, where another user may
    // have consolidated the year since the question.
    if (!m_lock.take("consolidamento elenchi", m_ui))
        return result;
    try {
        if (isConsolidated(m_transaction, anno)) {
            // Each exit after the lock was taken releases it before showing its message.
            m_lock.release();
            m_ui.information(kAlreadyConsolidated);
            return result;
        }
    } catch (const std::exception& e) {
        m_lock.release();
        readFailed("controllo dell'anno consolidato", e);
        return result;
    }

    // Set only once the lock is held and the year is confirmed open; completed() also requires the
    // run not to have stopped.
    result.ran = true;
    m_log.line("Consolidamento " + timestamp());
    m_log.line("Inizio elaborazione");
    result.run = ListConsolidation(m_context, window, m_parameters, scope).run();
    // Released right after the run, whatever its outcome, before the error or end message.
    m_lock.release();
    // A stopped run closes the log and shows its stop message; the counts are not logged.
    if (result.run.stopped) {
        m_log.close();
        m_ui.error(result.run.stopMessage);
        return result;
    }
    m_log.line("Fine elaborazione");
    // The two counts come from the run: registrations of the year being consolidated, and
    // registrations of the year before.
    m_log.line("Elaborate " + QString::number(result.run.operations) + " registrazioni " +
               "con competenza anno da consolidare");
    m_log.line("Elaborate " + QString::number(result.run.varApOperations) + " registrazioni " +
               "con competenza anno precedente a quello da consolidare");
    m_ui.information("Elaborazione terminata");
    m_log.line(" ");
    m_log.close();
    return result;
}

} // namespace brivalo::customer_supplier_list
