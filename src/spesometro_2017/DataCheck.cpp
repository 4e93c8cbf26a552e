/*
 * Runs the eight checks that decide whether the 2017 communication may be exported. It loads the
 * counterparts, the VAT codes and the selected registrations once and sorts the registrations by
 * internal code. It then runs the phases in order while a progress scope shows each phase's title.
 * Blocking findings go through block, which adds a section to the summary and sets mayExport
 * false. Non-blocking findings collect in m_warnings and are added as one section at the end. All
 * phases read the same m_registrations and m_counterparts that run loads first.
 */
#include "spesometro_2017/DataCheck.h"

#include "spesometro_2017/FiscalFields.h"
#include "spesometro_2017/SubjectList.h"

#include <QSet>
#include <algorithm>

namespace brivalo::spesometro2017 {
namespace {

// Indexed by phase minus one. Each title stops after "(fase ", and step passes the phase and
// kPhases along with it to phaseStep.
const char* const kPhaseTitles[DataCheck::kPhases] = {
    "Verifica presenza registrazioni idonee \r(fase ",
    "Verifica presenza movimenti con cod. IVA \r(fase ",
    "Verifica classificazione cod. IVA \r(fase ",
    "Verifica intestazione registrazioni\r(fase ",
    "Verifica presenza ricevute emesse da persone fisiche\r(fase ",
    "Verifica dati fiscali clienti \r(fase ",
    "Verifica dati fiscali fornitori \r(fase ",
    "Verifica presenza nominativi su istanze multiple\r(fase ",
};

const char* const kRegistrationLine = "- Registrazione con codice interno: ";

// The words of one side in the lines of phases 6 and 7.
struct SideWords {
    const char* header;   // "Rilevati clienti con anomalie:"
    const char* line;     // "- Cliente con codice: "
    const char* sameCode; // "cliente " in "C.F. del cliente "
};

SideWords wordsOf(CounterpartSide side) {
    return side == CounterpartSide::Customers
               ? SideWords{"Rilevati clienti con anomalie:", "- Cliente con codice: ", "cliente "}
               : SideWords{"Rilevati fornitori con anomalie:", "- Fornitore con codice: ", "fornitore "};
}

CounterpartSide other(CounterpartSide side) {
    return side == CounterpartSide::Customers ? CounterpartSide::Suppliers : CounterpartSide::Customers;
}

// Two values match when they are equal after trimming trailing blanks, or when isEmptyValue counts
// both as empty; "IT1 " and "IT1" match.
bool sameValue(const QString& a, const QString& b) {
    return comparedText(a) == comparedText(b) || (isEmptyValue(a) && isEmptyValue(b));
}

QString quoted(const QString& text) {
    return "\"" + text + "\"";
}

} // namespace

DataCheck::DataCheck(firebird::Transaction& transaction, const ExportSettings& settings, ToolViews& views)
    : m_transaction(transaction), m_settings(settings), m_views(views) {}

// Returns whether the export may go on. The summary is shown only when some finding or message was
// added.
bool DataCheck::ControlloDati(const PeriodDays& days) {
    const CheckResult result = run(days);
    if (!result.summary.isEmpty())
        m_views.showSummary(result.summary);
    return result.mayExport;
}

// m_result and m_warnings are reset first, so one DataCheck can run more than once without
// carrying findings over.
CheckResult DataCheck::run(const PeriodDays& days) {
    m_result = {};
    m_warnings.clear();
    ProgressScope progress(m_views, kProgressTitle);
    auto step = [&](int phase) { progress.step(phaseStep(kPhaseTitles[phase - 1], phase, kPhases)); };

    const RegistrationSelection selection(m_settings, days);
    step(1);
    m_counterparts = CounterpartDirectory::load(m_transaction);
    m_vatCodes = VatCodeTable::load(m_transaction);
    m_registrations =
        SelectedRegistrations::read(m_transaction, selection, m_counterparts, m_vatCodes.lineFacts());
    // Sorting here means every phase that lists registrations lists them in internalCodeLess
    // order.
    std::sort(m_registrations.begin(), m_registrations.end(),
              [](const SelectedRegistration& a, const SelectedRegistration& b) {
                  return SelectedRegistrations::internalCodeLess(a.codiceInterno, b.codiceInterno);
              });
    phaseRegistrations();
    step(2);
    phaseVatLines();
    step(3);
    phaseVatClassification();
    step(4);
    phaseHeading();
    step(5);
    phaseNaturalPersonReceipts();
    step(6);
    phaseCounterparts(CounterpartSide::Customers);
    step(7);
    phaseCounterparts(CounterpartSide::Suppliers);
    step(8);
    phaseSubjects();

    // Warnings never set mayExport false. They come after all blocking sections and before the
    // closing message.
    if (!m_warnings.isEmpty())
        m_result.summary << "Segnalazioni non bloccanti:" << m_warnings << QString();
    if (!m_result.mayExport)
        m_result.summary << kImpossibileProcedere;
    progress.hide();
    return m_result;
}

void DataCheck::block(const QString& header, const QStringList& lines, const QStringList& closing) {
    m_result.summary << header << lines << closing << QString();
    m_result.mayExport = false;
}

// Collects, in m_registrations order, the line the test returns for each registration; a nullopt
// skips that registration.
template <typename Test> QStringList DataCheck::registrationsWhere(Test test) const {
    QStringList lines;
    for (const SelectedRegistration& r : m_registrations)
        if (const std::optional<QString> line = test(r))
            lines << *line;
    return lines;
}

// An empty selection blocks the export with a single message and an empty line, without a header
// or listed lines.
void DataCheck::phaseRegistrations() {
    if (m_registrations.empty()) {
        m_result.summary
            << "Non sono state rilevate registrazoni idonee all'elaborazione nel periodo indicato"
            << QString();
        m_result.mayExport = false;
    }
}

void DataCheck::phaseVatLines() {
    const QStringList lines = registrationsWhere([](const SelectedRegistration& r) -> std::optional<QString> {
        if (r.hasVatCodeLine)
            return std::nullopt;
        return kRegistrationLine + r.codiceInterno;
    });
    if (!lines.isEmpty())
        block("Rilevate registrazioni senza movimenti con codici IVA:", lines);
}

void DataCheck::phaseVatClassification() {
    const QStringList codes = m_vatCodes.unclassifiedInUse(m_transaction, m_registrations);
    if (codes.isEmpty())
        return;
    QStringList lines;
    for (const QString& code : codes)
        lines << "- Codice IVA: " + code;
    block("Rilevati codici IVA non classificati per lo spesometro (v. 2017):", lines);
}

void DataCheck::phaseHeading() {
    const QStringList lines = registrationsWhere([](const SelectedRegistration& r) -> std::optional<QString> {
        if (isEmptyValue(r.codiceCliente) && isEmptyValue(r.codiceFornitore))
            return kRegistrationLine + r.codiceInterno;
        return std::nullopt;
    });
    if (!lines.isEmpty())
        block(QString::fromUtf8("Rilevate registrazioni senza cliente né fornitore:"), lines);
}

// A registration is flagged when its supplier is found, has a fiscal code containing letters and
// has no VAT number. Supplier codes not found here are reported by phase 7.
void DataCheck::phaseNaturalPersonReceipts() {
    const QStringList lines =
        registrationsWhere([&](const SelectedRegistration& r) -> std::optional<QString> {
            if (isEmptyValue(r.codiceFornitore))
                return std::nullopt;
            const CounterpartRecord* supplier =
                m_counterparts.find(CounterpartSide::Suppliers, r.codiceFornitore);
            if (!supplier || isEmptyValue(supplier->cf) || !isEmptyValue(supplier->pi) ||
                !StringaContieneLettere(supplier->cf))
                return std::nullopt;
            return kRegistrationLine + r.codiceInterno + ", fornitore " + r.codiceFornitore;
        });
    if (!lines.isEmpty())
        block("Rilevate registrazioni identificate come ricevute emesse da persone fisiche (fornitori senza "
              "partita IVA ma con codice fiscale alfanumerico):",
              lines);
}

void DataCheck::phaseCounterparts(CounterpartSide side) {
    const SideWords words = wordsOf(side);
    // The distinct codes the selected registrations name on this side, in code order.
    QStringList codes;
    QSet<QString> seen;
    for (const SelectedRegistration& r : m_registrations) {
        const QString& code = side == CounterpartSide::Customers ? r.codiceCliente : r.codiceFornitore;
        // Codes are deduplicated on their trimmed form, and the first spelling met is the one kept
        // and reported.
        if (!isEmptyValue(code) && !seen.contains(comparedText(code))) {
            seen.insert(comparedText(code));
            codes << code;
        }
    }
    // Sorting by raw text sets the order of the reported lines.
    codes.sort();

    QStringList blocking;
    for (const QString& code : codes) {
        const CounterpartRecord* row = m_counterparts.find(side, code);
        if (!row) {
            blocking << words.line + code + " non trovato in anagrafica";
            continue;
        }
        // The line shows the archive's code, which may differ from the registration's code in
        // trailing blanks.
        const QString line = words.line + row->codice;
        const bool noCf = isEmptyValue(row->cf), noPi = isEmptyValue(row->pi);
        const bool noForeign = isEmptyValue(row->piEstera);
        // Each blocking condition ends this subject's checks with continue, so a subject lacking
        // all three fiscal fields reports only that.
        if (noCf && noPi && noForeign) {
            blocking << line + " senza dati fiscali (C.F., P.I., P.I. Estera)";
            continue;
        }
        // A foreign VAT number must stand alone; for example, one set together with a fiscal code
        // blocks.
        if (!noForeign && (!noPi || !noCf)) {
            blocking << line + " con partita IVA estera valorizzata oltre a C.F. e/o P.I.";
            continue;
        }
        // A fiscal code containing letters marks a natural person. A purely numeric code without a
        // VAT number only warns.
        const bool personalCf = !noCf && StringaContieneLettere(row->cf);
        if (noPi && !noCf && !personalCf)
            m_warnings << line + " senza partita IVA ma con C.F. privo di lettere";
        if (!noForeign) {
            const ForeignVatNumber foreign = ScomponiPIEstera(row->piEstera);
            if (!foreign.countryValid) {
                blocking << line + " con partita IVA estera " + row->piEstera +
                                " non valida (Codice ISO nazione mancante)";
                continue;
            }
            // A foreign number longer than kExportedLength does not block; the warning shows its
            // first kExportedLength characters.
            if (foreign.number.size() > ForeignVatNumber::kExportedLength)
                m_warnings << line + " partita IVA estera " + row->piEstera +
                                  QString::fromUtf8(" verrà troncata a ") +
                                  foreign.number.left(ForeignVatNumber::kExportedLength);
        }
        // Searches the subject's own side first, then the other side. The record itself is among
        // the matches but has the same VAT number, so it adds no warning. With no fiscal code,
        // break leaves the loop before any lookup.
        for (CounterpartSide lookup : {side, other(side)}) {
            if (noCf)
                break;
            for (const CounterpartRecord* same : m_counterparts.withFiscalCode(lookup, row->cf))
                if (!sameValue(same->pi, row->pi))
                    m_warnings << line + " ha lo stesso C.F. del " + wordsOf(lookup).sameCode + same->codice +
                                      " ma differenti valori per P.I. (" + quoted(same->pi) + " e " +
                                      quoted(row->pi) + ")";
        }
        // The same cross-check the other way: records sharing the VAT number must agree on the
        // fiscal code, and a missing VAT number skips both sides.
        for (CounterpartSide lookup : {side, other(side)}) {
            if (noPi)
                break;
            for (const CounterpartRecord* same : m_counterparts.withVatNumber(lookup, row->pi))
                if (!sameValue(same->cf, row->cf))
                    m_warnings << line + " ha la stessa P.I. del " + wordsOf(lookup).sameCode + same->codice +
                                      " ma differenti valori per C.F. (" + quoted(same->cf) + " e " +
                                      quoted(row->cf) + ")";
        }
        const bool noSurname = isEmptyValue(row->cognome), noName = isEmptyValue(row->nome);
        // A natural person without a VAT number needs both names; the message names whichever part
        // is missing.
        if (personalCf && noPi) {
            if (noSurname && noName)
                blocking << line + " identificato come persona fisica ma senza cognome e nome";
            else if (noSurname)
                blocking << line + " identificato come persona fisica ma senza cognome";
            else if (noName)
                blocking << line + " identificato come persona fisica ma senza nome";
        }
        // With ditteIndividuali, a fiscal code with letters needs both names even when a VAT
        // number is set, so a subject may get this line as well as the one above.
        if (m_settings.ditteIndividuali && personalCf && (noSurname || noName))
            blocking << line + " identificato come ditta individuale ma senza cognome e/o nome";
    }
    if (!blocking.isEmpty())
        block(words.header, blocking);
}

// Judges subjects as SubjectList::build forms them from the registrations, not archive records one
// by one. A subject that appears on several records is checked once, with the names the list gives
// it.
void DataCheck::phaseSubjects() {
    QStringList lines;
    for (const Subject& s : SubjectList::build(m_registrations, m_counterparts)) {
        const FiscalIdentity& id = s.identity;
        // Skips subjects whose fiscal code is empty or has no letters, and subjects that have both
        // a surname and a name.
        if (isEmptyValue(id.cf) || !StringaContieneLettere(id.cf) ||
            !(isEmptyValue(s.cognome) || isEmptyValue(s.nome)))
            continue;
        // The three fiscal values follow on separate lines, each quoted, with CR LF between them.
        const QString values =
            "\r\nCF: " + quoted(id.cf) + "\r\nPI: " + quoted(id.pi) + "\r\nPI Estera: " + quoted(id.piEstera);
        // Without ditteIndividuali only subjects with no VAT number are reported; with it, every
        // such subject is reported.
        if (m_settings.ditteIndividuali)
            lines << "- Soggetto identificato come ditta individuale ma sprovvisto di cognome e/o nome" +
                         values;
        else if (isEmptyValue(id.pi))
            lines << "- Soggetto identificato come persona fisica ma sprovvisto di cognome e/o nome" + values;
    }
    // The closing line asks the user to check that the subject has the names on every record where
    // it appears.
    if (!lines.isEmpty())
        block(
            "Rilevati soggetti con anomalie:", lines,
            {QString::fromUtf8("Se il soggetto è presente più volte (sia in anagrafica clienti che in quella "
                               "fornitori, o ricorre più volte), verificare che abbia sempre i nominativi "
                               "inseriti")});
}

} // namespace brivalo::spesometro2017
