/*
 * Gives surname and first name to the period's customers that have a fiscal code but no VAT number
 * and no names. run picks these customers and asks to start. Inside one ToolRun it then splits
 * each company name with NameSplitter or, when the split fails and an agenda is given, asks
 * agendaNames. The names are written on the customer, then on its other records with the same
 * fiscal code. Per-customer lines and totals are collected in the summary, which is shown only
 * when the run is committed.
 */
#include "spesometro_2017/NaturalPersonCheck.h"

#include "platform/firebird/Statement.h"
#include "platform/ui/UserInterface.h"
#include "runs/Run.h"
#include "spesometro_2017/AgendaArchive.h"
#include "spesometro_2017/FiscalFields.h"
#include "spesometro_2017/NameSplitter.h"
#include "spesometro_2017/PeriodCounterparts.h"
#include "spesometro_2017/SoleProprietorshipCheck.h"
#include "spesometro_2017/ToolRun.h"

namespace brivalo::spesometro2017 {
namespace {

QString quoted(const QString& text) {
    return "\"" + text + "\"";
}

} // namespace

NaturalPersonCheck::NaturalPersonCheck(firebird::Transaction& transaction, ui::UserInterface& ui,
                                       ToolViews& views, const environment::TechnicalLog* technicalLog,
                                       runs::RunGuard* guard)
    : m_transaction(transaction), m_ui(ui), m_views(views), m_technicalLog(technicalLog), m_guard(guard) {}

// Agenda names are offered only when the person is found by fiscal code with complete data, the
// code computed from those data equals the customer's exactly, and both names are non-empty. The
// user is then asked per customer; a refusal counts as no names.
std::optional<NaturalPersonCheck::Names> NaturalPersonCheck::agendaNames(AgendaArchive& agenda,
                                                                         const CounterpartRecord& customer) {
    const std::optional<AgendaPerson> person = agenda.person(customer.cf);
    if (!person || !person->complete())
        return std::nullopt;
    QString computed;
    try {
        computed = agenda.fiscalCode(*person);
    } catch (const AgendaDateError& e) {
        throw runs::StopRun("La data di nascita " + quoted(e.value()) +
                                " dell'agenda Vantrel per il codice fiscale " + quoted(customer.cf) +
                                QString::fromUtf8(" non è una data valida"),
                            QString::fromUtf8(e.what()));
    }
    if (computed != customer.cf || isEmptyValue(person->cognome) || isEmptyValue(person->nome))
        return std::nullopt;
    const bool yes = m_ui.confirm("I nominativi del cliente " + quoted(customer.ragSoc) + " (" +
                                  quoted(customer.cf) + ") sono stati trovati in agenda:\rCognome " +
                                  quoted(person->cognome) + "\rNome " + quoted(person->nome) +
                                  QString::fromUtf8("\rProcedere con l'aggiornamento in contabilità?"));
    if (!yes)
        return std::nullopt;
    return Names{person->cognome, person->nome, true};
}

NaturalPersonCheck::Outcome NaturalPersonCheck::run(const RegistrationSelection& selection,
                                                    AgendaArchive* agenda) {
    Outcome outcome;
    NaturalPersonCounts& counts = outcome.counts;
    PeriodCounterparts period = PeriodCounterparts::load(m_transaction, selection);
    std::vector<const CounterpartRecord*> customers;
    // Candidates are fixed before the question: a customer with a VAT number or either name
    // already set is never touched.
    for (const CounterpartRecord* c : period.named(CounterpartSide::Customers))
        if (!isEmptyValue(c->cf) && isEmptyValue(c->pi) && isEmptyValue(c->cognome) && isEmptyValue(c->nome))
            customers.push_back(c);
    // With no candidates the user is warned and the outcome stays not started, without asking.
    if (customers.empty()) {
        m_ui.warning(QString::fromUtf8(kNothingToDo));
        return outcome;
    }
    if (!m_ui.confirm("Avviare il check delle persone fisiche?"))
        return outcome;
    outcome.started = true;

    QStringList& lines = outcome.summary;
    ToolRun toolRun(m_transaction, m_views, m_ui, m_technicalLog, m_guard);
    const bool committed = toolRun.execute(
        {kTitle, "check persone fisiche", "Errore interno durante il check delle persone fisiche",
         QString::fromUtf8(kRolledBack)},
        [&](runs::Run& r) {
            // Both statements are prepared once and rebound per customer; the second reaches the
            // other records through CF, and IS DISTINCT FROM also matches records whose CODICE is
            // null.
            firebird::Statement own(m_transaction,
                                    "UPDATE CLIENTI SET SOGGETTOPERSONAFISICA=1, PFCOGNOME=:COGNOME, "
                                    "PFNOME=:NOME WHERE CODICE=:CODICE");
            firebird::Statement others(
                m_transaction, "UPDATE CLIENTI SET SOGGETTOPERSONAFISICA=1, PFCOGNOME=:COGNOME, PFNOME=:NOME "
                               "WHERE CF=:CF AND CODICE IS DISTINCT FROM :CODICE");
            r.forEachUnit(customers, [&](const CounterpartRecord* customer) {
                // found counts each candidate the run reaches; one whose fiscal code has no
                // letters stops here, so alphanumeric can be lower than found.
                ++counts.found;
                if (!StringaContieneLettere(customer->cf))
                    return;
                ++counts.alphanumeric;
                r.showStep("Cliente " + customer->codice);
                // instances lists the customer's own code first, e.g. "C12,C30,C41" for C12 with
                // two other records.
                const QStringList siblings = period.otherInstances(CounterpartSide::Customers, *customer);
                const QString instances =
                    siblings.isEmpty() ? QString() : customer->codice + "," + siblings.join(",");
                // The fiscal code must be upper case because covers compares its characters with
                // the upper-case letters foldedLetters keeps.
                const NameSplit split =
                    NameSplitter::ScomponiCognomeNome(customer->ragSoc.toUpper(), customer->cf.toUpper());
                std::optional<Names> names;
                // The agenda is consulted only when the split fails, so a successful split never
                // asks the user.
                if (split.ok)
                    names = Names{split.cognome, split.nome, false};
                else if (agenda)
                    names = agendaNames(*agenda, *customer);
                // With no names from either source, the line reports the split's reason, even when
                // the agenda was also consulted.
                if (!names) {
                    lines << "- " + split.failure;
                    if (!siblings.isEmpty())
                        lines << QString::fromUtf8("(Cliente presente con più istanze: ") + instances + ")";
                    ++counts.notSplit;
                    return;
                }
                try {
                    own.bind("COGNOME", names->cognome);
                    own.bind("NOME", names->nome);
                    own.bind("CODICE", customer->codice);
                    own.execute();
                } catch (const firebird::Error& e) {
                    ++counts.failed;
                    toolRun.technical("aggiornamento nominativi cliente " + customer->codice, e.technical());
                    lines << "- Errore interno durante l'aggiornamento del cliente " + customer->codice + ":"
                          << e.userMessage();
                    if (!siblings.isEmpty())
                        lines << QString::fromUtf8("(Cliente presente con più istanze: ") + instances + ")";
                    return; // the other records keep theirs: names are copied only from a written record
                }
                // Each alphanumeric customer ends in exactly one of notSplit, failed, fromAgenda
                // or split, so in a completed run these four add up to alphanumeric.
                if (names->fromAgenda) {
                    ++counts.fromAgenda;
                    lines << "- Recuperati nominativi cliente " + quoted(customer->ragSoc) + " (" +
                                 customer->cf + ") da Vantrel: Cognome " + quoted(names->cognome) +
                                 ", Nome " + quoted(names->nome);
                } else {
                    ++counts.split;
                    lines << "- Scomposto cliente " + quoted(customer->ragSoc) + " (" + customer->cf +
                                 ") in Cognome " + quoted(names->cognome) + ", Nome " + quoted(names->nome);
                }
                if (siblings.isEmpty())
                    return;
                try {
                    others.bind("COGNOME", names->cognome);
                    others.bind("NOME", names->nome);
                    others.bind("CF", customer->cf);
                    others.bind("CODICE", customer->codice);
                    others.execute();
                    lines << "Aggiornate tutte le istanze del cliente: " + instances;
                } catch (const firebird::Error& e) {
                    toolRun.technical("aggiornamento nominativi altre istanze del cliente " +
                                          customer->codice,
                                      e.technical());
                    lines << "- Errore interno durante l'aggiornamento delle altre istanze del cliente " +
                                 customer->codice + " (" + siblings.join(",") + "):"
                          << e.userMessage();
                }
            });
        });
    // A stopped run returns without the summary; its counts cover only the customers reached
    // before the stop.
    if (!committed) {
        outcome.stopped = true;
        return outcome;
    }
    // The blank line separates the per-customer lines from the totals only when there are such
    // lines.
    if (!lines.isEmpty())
        lines << QString();
    lines << ">Individuati " + formatCount(counts.found) +
                 " clienti privi di cognome, nome, partita IVA ma con codice fiscale valorizzato"
          << ">Individuati " + formatCount(counts.alphanumeric) + " clienti con codice fiscale alfanumerico"
          << ">Scomposti i nominativi di " + formatCount(counts.split) + " clienti";
    if (agenda)
        lines << ">Recuperati da Vantrel i nominativi di " + formatCount(counts.fromAgenda) + " clienti";
    lines << ">Individuati " + formatCount(counts.notSplit) +
                 QString::fromUtf8(" clienti per i quali non è stato possibile scomporre i nominativi")
          << ">Fallite " + formatCount(counts.failed) +
                 " scomposizioni (errore di aggiornamento nominativi in anagrafica)";
    m_views.showSummary(lines);
    return outcome;
}

} // namespace brivalo::spesometro2017
