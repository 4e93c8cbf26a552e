/*
 * Completes missing names across the selected period's customer and supplier records. A record
 * with both names and a fiscal code containing letters lends those names to the customer or
 * supplier records with the same fiscal code that lack one. run asks to start, calls find, shows
 * the summary and calls correct on the user's choice. find only reads, through PeriodCounterparts,
 * and builds the findings with their summary. correct writes all the updates inside one ToolRun,
 * so they are committed together.
 */
#include "spesometro_2017/MultipleInstanceCheck.h"

#include "platform/firebird/Statement.h"
#include "platform/ui/UserInterface.h"
#include "runs/Run.h"
#include "spesometro_2017/FiscalFields.h"
#include "spesometro_2017/PeriodCounterparts.h"
#include "spesometro_2017/SoleProprietorshipCheck.h"
#include "spesometro_2017/ToolRun.h"

namespace brivalo::spesometro2017 {
namespace {

QString quoted(const QString& text) {
    return "\"" + text + "\"";
}

// The words of one side of the check.
struct SideText {
    const char* findStep;
    const char* correctStep;
    const char* header;
    const char* finding; // "Cliente con CF "
    const char* found;   // " clienti con istanze multiple correggibili in automatico"
    const char* none;
};

const SideText kSides[2] = {
    {"Verifica istanze multiple clienti con nominativi \r(fase ",
     "Correzione nominativi clienti nelle istanze multiple\r(fase ",
     "Clienti riconosciuti come ditta individuale o persona fisica (con nominativi) le cui istanze multiple "
     "hanno nominativi incompleti o assenti:",
     "Cliente con CF ", " clienti con istanze multiple correggibili in automatico",
     "Non sono stati rilevati clienti con istanze multiple da correggere"},
    {"Verifica istanze multiple fornitori con nominativi \r(fase ",
     "Correzione nominativi fornitori nelle istanze multiple\r(fase ",
     "Fornitori riconosciuti come ditta individuale o persona fisica (con nominativi) le cui istanze "
     "multiple "
     "hanno nominativi incompleti o assenti:",
     "Fornitore con CF ", " fornitori con istanze multiple correggibili in automatico",
     "Non sono stati rilevati fornitori con istanze multiple da correggere"},
};

// A record with both names is never incomplete, so it never lists itself among the records to
// complete.
bool incompleteNames(const CounterpartRecord& r) {
    return isEmptyValue(r.cognome) || isEmptyValue(r.nome);
}

} // namespace

MultipleInstanceCheck::MultipleInstanceCheck(firebird::Transaction& transaction, ui::UserInterface& ui,
                                             ToolViews& views, const environment::TechnicalLog* technicalLog,
                                             runs::RunGuard* guard)
    : m_transaction(transaction), m_ui(ui), m_views(views), m_technicalLog(technicalLog), m_guard(guard) {}

bool MultipleInstanceCheck::run(const RegistrationSelection& selection) {
    if (!m_ui.confirm("Avviare il check dei soggetti con istanze multiple?"))
        return false;
    const MultipleInstances findings = find(selection);
    // With no findings nothing is corrected even if the view returns true; run still returns true,
    // as it only reports whether the user agreed to start.
    if (m_views.showMultipleInstances(findings.summary, !findings.empty()) && !findings.empty())
        correct(findings);
    return true;
}

MultipleInstances MultipleInstanceCheck::find(const RegistrationSelection& selection) {
    MultipleInstances result;
    ProgressScope progress(m_views, kProgressTitle);
    // The counterparts are loaded once for both sides; the directory looks records up by fiscal
    // code on either side, so a customer finding can list supplier codes and the reverse.
    const PeriodCounterparts period = PeriodCounterparts::load(m_transaction, selection);
    const CounterpartDirectory& directory = period.directory();
    for (int i = 0; i < 2; ++i) {
        const CounterpartSide side = i == 0 ? CounterpartSide::Customers : CounterpartSide::Suppliers;
        std::vector<TSoggetti>& findings = i == 0 ? result.customerFindings : result.supplierFindings;
        progress.step(phaseStep(kSides[i].findStep, i + 1, 2));
        QStringList& lines = result.summary;
        lines << kSides[i].header;
        for (const CounterpartRecord* record : period.named(side)) {
            // Only a record with a fiscal code containing letters and both names can lend names; a
            // code of digits only is skipped.
            if (isEmptyValue(record->cf) || incompleteNames(*record) || !StringaContieneLettere(record->cf))
                continue;
            // For example, customer C1 with names and fiscal code X, plus customer C4 without a
            // first name and supplier F7 without a surname, gives customerCodes {C4} and
            // supplierCodes {F7}.
            TSoggetti finding{record->cf, record->nome, record->cognome, {}, {}};
            for (const CounterpartRecord* same :
                 directory.withFiscalCode(CounterpartSide::Customers, record->cf))
                if (incompleteNames(*same))
                    finding.customerCodes << same->codice;
            for (const CounterpartRecord* same :
                 directory.withFiscalCode(CounterpartSide::Suppliers, record->cf))
                if (incompleteNames(*same))
                    finding.supplierCodes << same->codice;
            // A fiscal code with no incomplete records is not a finding and adds no line to the
            // summary.
            if (finding.customerCodes.isEmpty() && finding.supplierCodes.isEmpty())
                continue;
            lines << QString()
                  << kSides[i].finding + quoted(finding.cf) + ", Cognome " + quoted(finding.cognome) +
                         " e Nome " + quoted(finding.nome) + " con istanze multiple da correggere:";
            if (!finding.customerCodes.isEmpty())
                lines << "Istanze in anagrafica clienti: " + finding.customerCodes.join(",");
            if (!finding.supplierCodes.isEmpty())
                lines << "Istanze in anagrafica fornitori: " + finding.supplierCodes.join(",");
            findings.push_back(std::move(finding));
        }
        // Each side ends with its count, or with its "none" line, and then two blank lines.
        if (!findings.empty())
            lines << QString() << QString()
                  << "Rilevati " + formatCount(qint64(findings.size())) + kSides[i].found;
        else
            lines << kSides[i].none;
        lines << QString() << QString();
    }
    return result;
}

bool MultipleInstanceCheck::correct(const MultipleInstances& findings) {
    // A record can appear in both a customer finding and a supplier finding; customer findings are
    // processed first, so the supplier finding's names are the ones that remain.
    ToolRun toolRun(m_transaction, m_views, m_ui, m_technicalLog, m_guard);
    const bool committed = toolRun.execute(
        {kProgressTitle, "correzione soggetti multipli",
         "Errore interno durante la correzione dei nominativi", QString::fromUtf8(kRolledBack)},
        [&](runs::Run& r) {
            // Each UPDATE is prepared once per run and rebound for every code, matched by CODICE.
            firebird::Statement customers(
                m_transaction, "UPDATE CLIENTI SET PFCOGNOME=:COGNOME, PFNOME=:NOME WHERE CODICE=:CODICE");
            firebird::Statement suppliers(
                m_transaction, "UPDATE FORNITO SET PFCOGNOME=:COGNOME, PFNOME=:NOME WHERE CODICE=:CODICE");
            auto update = [&](firebird::Statement& statement, const TSoggetti& f, const QString& code,
                              const char* who) {
                // A failing update is logged and shown, then the loop goes on; the run is not
                // stopped, so the other updates are still committed.
                try {
                    statement.bind("COGNOME", f.cognome);
                    statement.bind("NOME", f.nome);
                    statement.bind("CODICE", code);
                    statement.execute();
                } catch (const firebird::Error& e) {
                    toolRun.technical(QString("correzione nominativi ") + who + code, e.technical());
                    m_ui.warning(QString("Errore interno durante la correzione del ") + who + code + ":\r" +
                                 e.userMessage());
                }
            };
            for (int i = 0; i < 2; ++i) {
                r.showStep(phaseStep(kSides[i].correctStep, i + 1, 2));
                r.forEachUnit(i == 0 ? findings.customerFindings : findings.supplierFindings,
                              [&](const TSoggetti& f) {
                                  for (const QString& code : f.customerCodes)
                                      update(customers, f, code, "cliente ");
                                  for (const QString& code : f.supplierCodes)
                                      update(suppliers, f, code, "fornitore ");
                              });
            }
        });
    // An uncommitted run wrote nothing, so no completion message is shown.
    if (!committed)
        return false;
    m_ui.information("Correzione completata");
    return true;
}

} // namespace brivalo::spesometro2017
