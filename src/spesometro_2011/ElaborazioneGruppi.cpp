/*
 * Builds the groups of VAT journal registrations (PNOTA) for one year and writes them to SPEINFO,
 * checks and repairs SPEINFO rows, and builds a filtered SPEINFO query. ElabGruppi validates the
 * year, asks for confirmation, takes the lock, restarts the transaction and reads the setting
 * lists, then runs Sections::execute inside a runs::Run that commits once at the end. Sections
 * walks kSections in order, finds each section's counterparts, reads their registrations and
 * writes a group either directly (mode kTutti) or after a preview dialog. The shared group counter
 * and the claim maps keep a registration in one group at most, across sections and across runs. A
 * StopRun, including a user cancel, ends the run with no group saved.
 */
#include "spesometro_2011/ElaborazioneGruppi.h"

#include "environment/TechnicalLog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "runs/Run.h"
#include "spesometro_2011/DeclarationAudit.h"
#include "spesometro_2011/GroupDialogs.h"
#include "spesometro_2011/GroupPreview.h"
#include "spesometro_2011/GroupTally.h"
#include "spesometro_2011/ItalianCustomerCheck.h"
#include "spesometro_2011/RunChecks.h"
#include "spesometro_2011/SpeInfoWriter.h"
#include "spesometro_2011/SpesometroSql.h"
#include "spesometro_2011/StoredValues.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace brivalo::spesometro_2011 {

using text::Decimal;

namespace {

// The declaration order matters only through kSections, which lists the same order and drives the
// processing order.
enum class SectionKind {
    ResidentCustomers,
    BlackListCustomers,
    ResidentSuppliers,
    BlackListSuppliers,
    FuelCards
};

struct Section {
    SectionKind kind;
    const char* title;

    // True for both supplier sections and for FuelCards, so fuel cards read FORNITO, flip signs
    // and take the supplier branches below.
    bool supplier() const {
        return kind != SectionKind::ResidentCustomers && kind != SectionKind::BlackListCustomers;
    }
    bool blackList() const {
        return kind == SectionKind::BlackListCustomers || kind == SectionKind::BlackListSuppliers;
    }
    // The counterpart table whose CODICE values are matched against PNOTA.CODICECLIENTE or
    // CODICEFORNITORE.
    QString table() const { return supplier() ? "FORNITO" : "CLIENTI"; }
};

// Processed in this order, so a registration taken by an earlier section (for example resident
// suppliers) is reported as already claimed when a later one (fuel cards) finds it again.
const Section kSections[] = {
    {SectionKind::ResidentCustomers, "Creazione gruppi registrazioni clienti"},
    {SectionKind::BlackListCustomers, "Creazione gruppi registrazioni clienti (per quadro BL)"},
    {SectionKind::ResidentSuppliers, "Creazione gruppi registrazioni fornitori"},
    {SectionKind::BlackListSuppliers, "Creazione gruppi registrazioni fornitori (per quadro BL)"},
    {SectionKind::FuelCards, "Creazione gruppo registrazioni fornitori schede carburanti"},
};

// One counterpart of a section: the VAT number and fiscal code of resident ones, the
// foreign VAT number (and its country codes) of quadro BL ones, or the fuel-card suppliers.
struct Counterpart {
    // Kept as QVariant so that a NULL PI or CF stays NULL and can be matched with IS NOT DISTINCT
    // FROM; an empty text would not match a NULL column.
    QVariant pi, cf;
    QString piEstera, countryCodes;
    // Used as a subquery in registrations(): it selects the codes of exactly this counterpart
    // under the same section filter.
    BoundSql codes; // "SELECT CODICE FROM ..." of its customers or suppliers
};

// A registration of a counterpart, with its taxable amount and VAT signed for its side.
struct JournalRegistration {
    // Both amounts come from the two computed columns of registrations(), negated for supplier
    // sections, so a credit note is negative on both sides.
    RegistrationRef ref;
    QString tipoRegistroIva, nRegistroIva, nProtocollo, nDocumento;
    QDate dataDocumento;
    Decimal amount, vat;
};

// Recorded per registration once its group row is written, so a later attempt can name the group
// and counterpart that took it.
struct Claim {
    QVariant group;
    QString label; // the counterpart of that group
};

// Thrown when the user answers No to a dialog; as a StopRun it ends the whole run, and ElabGruppi
// tells it apart from other stops through its cancelled flag.
class UserCancelled : public runs::StopRun {
public:
    UserCancelled()
        : runs::StopRun("Creazione gruppi annullata: nessun gruppo è stato salvato", "annullata") {}
};

// Trims, drops empty entries and sorts the codes, so the text does not depend on the order LIST
// returns them: "IT, FR,,DE" becomes "DE,FR,IT".
QString sortedList(const QString& list) {
    QStringList codes = list.split(',', Qt::SkipEmptyParts);
    for (QString& c : codes)
        c = c.trimmed();
    codes.sort();
    return codes.join(',');
}

} // namespace

// The sections of one run, sharing its statements, group counter and claims.
class ElaborazioneGruppi::Sections {
public:
    // Copies the threshold once per run; m_writer writes on the engine's transaction, so its rows
    // share the run's commit or rollback.
    Sections(ElaborazioneGruppi& engine, runs::Run& run, const QString& year, const QDate& from,
             const QDate& to, const QString& mode, const QString& value, const GroupOptions& options,
             GroupOutcome& outcome)
        : m_engine(engine), m_run(run), m_settings(engine.m_settings), m_threshold(m_settings.threshold()),
          m_year(year), m_from(from), m_to(to), m_mode(mode), m_value(value), m_options(options),
          m_outcome(outcome), m_writer(engine.m_transaction) {}

    // Must run inside the run's callback: it reads the group counter and earlier groups first,
    // then processes each enabled section.
    void execute();

private:
    std::vector<Counterpart> counterparts(const Section& section);
    std::vector<JournalRegistration> registrations(const Section& section, const Counterpart& counterpart,
                                                   GroupPreview* preview);
    void automaticGroup(const Section& section, const Counterpart& counterpart);
    void previewedGroup(const Section& section, const Counterpart& counterpart);
    void writeGroup(const Section& section, const Counterpart& counterpart,
                    const std::vector<const JournalRegistration*>& members, const Decimal& total,
                    const QString& reference);
    QString label(const Section& section, const Counterpart& counterpart) const;
    QString identifier(const Section& section, const Counterpart& counterpart) const;
    void creditNoteNotice(const Section& section, const Counterpart& counterpart);
    void singleInvoiceNotice(const Section& section, const Counterpart& counterpart);
    void readGroupedRegistrations();
    void nextGroupNumber();
    void italianCustomers();

    ElaborazioneGruppi& m_engine;
    runs::Run& m_run;
    const SpesometroSettings& m_settings;
    Threshold m_threshold;
    QString m_year;
    QDate m_from, m_to;
    QString m_mode, m_value;
    GroupOptions m_options;
    GroupOutcome& m_outcome;
    SpeInfoWriter m_writer;
    // Overwritten by nextGroupNumber() before any group is written; each writeGroup() uses it and
    // then adds one.
    qint64 m_group = 1;
    // Keyed by CODICEINTERNO of the registration; only rows actually inserted in this run are
    // claimed.
    QHash<QString, Claim> m_claims;           // registrations grouped in this run
    QHash<QString, QVariant> m_earlierGroups; // registrations of groups of earlier runs
};

// The group number and earlier groups must be read before any section, since registrations()
// filters on m_earlierGroups and writeGroup() numbers from m_group.
void ElaborazioneGruppi::Sections::execute() {
    nextGroupNumber();
    readGroupedRegistrations();
    // The Italian customer check happens only in the all-counterparts mode, before anything is
    // written, so a cancel there leaves nothing to roll back.
    if (m_mode == kTutti)
        italianCustomers();
    for (const Section& section : kSections) {
        const bool customerSection = !section.supplier();
        // Fuel cards run only in kTutti mode with a fuel-card country code set; other sections run
        // in kTutti, or when the mode matches their side, e.g. kCliente enables ResidentCustomers
        // and BlackListCustomers only.
        if (section.kind == SectionKind::FuelCards
                ? (m_mode != kTutti || m_settings.siglaFor2.isEmpty())
                : (m_mode != kTutti && m_mode != (customerSection ? kCliente : kFornitore)))
            continue;
        // Quadro BL sections filter on rifCliForBL, so with an empty list they are skipped rather
        // than run with an empty IN.
        if (section.blackList() && m_settings.rifCliForBL.isEmpty())
            continue;
        m_run.showStep(section.title);
        const std::vector<Counterpart> list = counterparts(section);
        // The warning is shown only for a single typed counterpart; in kTutti an empty section is
        // silent. Both supplier sections get the NAZIONE e CODICEPAESE message.
        if (list.empty() && m_mode != kTutti) {
            if (section.kind == SectionKind::ResidentCustomers)
                m_engine.m_ui.warning(
                    "Nessun dato valido per questo cliente.\r\nSi consiglia di controllare anche il "
                    "valore nel campo NAZIONE e CODICEPAESE");
            else if (section.kind == SectionKind::BlackListCustomers)
                m_engine.m_ui.warning(
                    "Nessun dato valido per questo cliente.\r\nSi consiglia di controllare anche il "
                    "valore nel campo CODICEPAESE");
            else
                m_engine.m_ui.warning(
                    "Nessun dato valido per questo fornitore.\r\nSi consiglia di controllare anche "
                    "il valore nel campo NAZIONE e CODICEPAESE");
        }
        // The mode decides the path: kTutti groups every counterpart without asking, a typed mode
        // shows the preview for each.
        m_run.forEachUnit(list, [&](const Counterpart& counterpart) {
            if (m_mode == kTutti)
                automaticGroup(section, counterpart);
            else
                previewedGroup(section, counterpart);
        });
    }
    // The count is gathered by registrations() across all sections.
    if (m_outcome.alreadyGrouped > 0)
        m_engine.m_memo.line(QString("Registrazioni già presenti in un gruppo e lasciate nel loro gruppo: %1")
                                 .arg(m_outcome.alreadyGrouped));
}

// Reads every distinct value and compares numerically: with "9" and "10" present the highest is 10
// and the first new group is 11, where a text comparison would pick "9". Non-numeric values are
// ignored; with no numbers the first group is 1.
void ElaborazioneGruppi::Sections::nextGroupNumber() {
    // The highest number present, as a number whatever the column's type ("10" after "9").
    firebird::Statement query(m_engine.m_transaction,
                              "SELECT DISTINCT NRGRUPPO FROM SPEINFO WHERE NRGRUPPO IS NOT NULL");
    query.execute();
    qint64 highest = 0;
    while (query.next()) {
        bool number = false;
        const qint64 value = textOf(query.value(0)).trimmed().toLongLong(&number);
        if (number)
            highest = std::max(highest, value);
    }
    query.closeCursor();
    m_group = highest + 1;
    // Reported to the caller so it knows where this run's numbering began.
    m_outcome.firstGroup = m_group;
}

// Loads every registration already in a group; if one code appears in several rows, the last row
// read sets its group.
void ElaborazioneGruppi::Sections::readGroupedRegistrations() {
    firebird::Statement query(m_engine.m_transaction,
                              "SELECT CODICEREGISTRAZIONE,NRGRUPPO FROM SPEINFO\n"
                              "WHERE (NRGRUPPO IS NOT NULL)AND(CODICEREGISTRAZIONE IS NOT NULL)");
    query.execute();
    while (query.next())
        m_earlierGroups.insert(textOf(query.value(0)), query.value(1));
    query.closeCursor();
}

// Shows an information message when the counts agree; with a listing of anomalies the user must
// choose to continue, and a No stops the run.
void ElaborazioneGruppi::Sections::italianCustomers() {
    ItalianCustomerCheck check(m_engine.m_transaction, m_settings);
    check.run(m_from, m_to);
    if (check.countsAgree()) {
        m_engine.m_ui.information(ItalianCustomerCheck::kCountsAgree);
        return;
    }
    // Counts that disagree but give no listing let the run continue without asking.
    if (check.listing().isEmpty())
        return;
    if (!m_engine.m_dialogs.continueAfterAnomaly(ItalianCustomerCheck::anomalyText(),
                                                 ItalianCustomerCheck::listingHeader() +
                                                     check.listing().join(""))) {
        throw UserCancelled();
    }
}

// Returns one Counterpart per distinct identifier of the section, each with the code subquery for
// its registrations; in a typed mode the main query is restricted to m_value.
std::vector<Counterpart> ElaborazioneGruppi::Sections::counterparts(const Section& section) {
    const bool typed = m_mode != kTutti;
    std::vector<Counterpart> list;
    const QString table = section.table();
    // Fuel cards form one pseudo-counterpart: all suppliers whose CODICEPAESE equals siglaFor2
    // (case-insensitive), added only when at least one such supplier exists.
    if (section.kind == SectionKind::FuelCards) {
        const BoundSql codes("SELECT CODICE FROM FORNITO WHERE (UPPER(CODICEPAESE)=?)",
                             {m_settings.siglaFor2.toUpper()});
        auto query = codes.prepare(m_engine.m_transaction);
        if (query->scalar().isValid())
            list.push_back({{}, {}, {}, {}, codes});
        return list;
    }
    if (section.blackList()) {
        // Suppliers are excluded through INFO11 and customers through INFO13 when that column
        // holds NOSPESOMETRO.
        const QString marked = section.supplier() ? "INFO11" : "INFO13";
        BoundSql filter("WHERE");
        filter.add(BoundSql::in("CODICEPAESE", m_settings.rifCliForBL));
        filter.add("AND(PIESTERA IS NOT NULL)AND(COALESCE(" + marked + ",'')<>'NOSPESOMETRO')");
        // One row per foreign VAT number, with the distinct country codes of all its records,
        // sorted by sortedList() below.
        BoundSql sql("SELECT PIESTERA,LIST(DISTINCT CODICEPAESE) FROM " + table);
        sql.add(filter);
        if (typed)
            sql.add("AND(PIESTERA=?)", {m_value});
        sql.add("GROUP BY PIESTERA ORDER BY PIESTERA");
        auto query = sql.prepare(m_engine.m_transaction);
        query->execute();
        while (query->next()) {
            const QString piEstera = textOf(query->value(0));
            // The codes subquery repeats the section filter without the typed clause, and binds
            // this PIESTERA, so it selects every record sharing the foreign number.
            BoundSql codes("SELECT CODICE FROM " + table);
            codes.add(filter);
            codes.add("AND(PIESTERA=?)", {piEstera});
            list.push_back({{}, {}, piEstera, sortedList(textOf(query->value(1))), codes});
        }
        query->closeCursor();
        return list;
    }
    // Residents are grouped by the PI and CF pair; two records with the same PI but different CF
    // give two counterparts.
    const BoundSql filter = section.supplier() ? sql::residentSupplierFilter() : sql::italianCustomerFilter();
    BoundSql sql("SELECT PI,CF FROM " + table);
    sql.add(filter);
    if (typed)
        sql.add("AND(PI=?)", {m_value});
    sql.add("GROUP BY PI,CF ORDER BY PI,CF");
    auto query = sql.prepare(m_engine.m_transaction);
    query->execute();
    while (query->next()) {
        // The codes of exactly this pair, so that two pairs never share a registration.
        const QVariant pi = query->value(0), cf = query->value(1);
        BoundSql codes("SELECT CODICE FROM " + table);
        codes.add(filter);
        codes.add("AND(PI IS NOT DISTINCT FROM ?)AND(CF IS NOT DISTINCT FROM ?)", {pi, cf});
        list.push_back({pi, cf, {}, {}, codes});
    }
    query->closeCursor();
    return list;
}

// Reads the counterpart's registrations in the year, in date, number and internal code order,
// skipping those already grouped in earlier runs or claimed in this one; with a preview, the kept
// rows are also added to it.
std::vector<JournalRegistration> ElaborazioneGruppi::Sections::registrations(const Section& section,
                                                                             const Counterpart& counterpart,
                                                                             GroupPreview* preview) {
    BoundSql sql("SELECT P.*,");
    sql.add(sql::creditMinusDebit("IMPONIBILE", "P.CODICEINTERNO") + " AS SPE_IMPONIBILE,");
    sql.add(sql::creditMinusDebit("IMPOSTA", "P.CODICEINTERNO") + " AS SPE_IMPOSTA");
    // The counterpart's code subquery is inlined into IN (...), so its bound values join this
    // statement's values.
    sql.add(QString("FROM PNOTA P WHERE (P.%1 IN (")
                .arg(section.supplier() ? "CODICEFORNITORE" : "CODICECLIENTE"));
    sql.add(counterpart.codes);
    sql.add("))AND");
    sql.add(sql::registrationDates(m_from, m_to));
    sql.add("AND");
    sql.add(sql::notExcluded(m_settings.regIvaEsclusi));
    // Registrations without a VAT register, register type or protocol number are left out of every
    // group.
    sql.add("AND(P.NREGISTROIVA IS NOT NULL)AND(P.NREGISTROIVA<>'0')");
    sql.add("AND(P.TIPOREGISTROIVA IS NOT NULL)AND(P.TIPOREGISTROIVA<>'0')");
    sql.add("AND(P.NPROTOCOLLO IS NOT NULL)");
    sql.add("ORDER BY P.DATAREGISTRAZIONE,P.NREGISTRAZIONE,P.CODICEINTERNO");
    auto query = sql.prepare(m_engine.m_transaction);
    query->execute();
    // The two computed columns follow P.*, so they sit at indexes journalColumns and
    // journalColumns+1.
    const int journalColumns = query->columnCount() - 2;
    if (preview)
        preview->defineColumns(*query, journalColumns);
    std::vector<JournalRegistration> list;
    auto text = [&](const char* name) { return textOf(query->value(QString(name))); };
    const QString own = label(section, counterpart);
    while (query->next()) {
        JournalRegistration r;
        r.ref = {text("CODICEINTERNO"), text("NREGISTRAZIONE"), query->value("DATAREGISTRAZIONE").toDate(),
                 text("CODICECLIENTE"), text("CODICEFORNITORE")};
        // Each registration belongs to one group at most.
        if (m_earlierGroups.contains(r.ref.codiceInterno)) {
            // A registration of an earlier run's group is counted but not listed or reported one
            // by one.
            ++m_outcome.alreadyGrouped;
            continue;
        }
        // A registration claimed in this run by another counterpart or section is logged with that
        // group's number and label, and left out here.
        if (auto claim = m_claims.constFind(r.ref.codiceInterno); claim != m_claims.constEnd()) {
            ++m_outcome.claimedTwice;
            m_engine.m_memo.line(DeclarationAudit::name(r.ref) + " fa già parte del gruppo " +
                                 textOf(claim->group) + " (" + claim->label + "): non entra nel gruppo " +
                                 (section.kind == SectionKind::FuelCards ? "delle " : "del ") + own);
            continue;
        }
        r.tipoRegistroIva = text("TIPOREGISTROIVA");
        r.nRegistroIva = text("NREGISTROIVA");
        r.nProtocollo = text("NPROTOCOLLO");
        r.nDocumento = text("NDOCUMENTO");
        r.dataDocumento = query->value("DATADOCUMENTO").toDate();
        r.amount = amountOf(query->value(journalColumns));
        r.vat = amountOf(query->value(journalColumns + 1));
        // Supplier sides are negated, so an invoice is positive for both customers and suppliers.
        if (section.supplier()) {
            r.amount = -r.amount;
            r.vat = -r.vat;
        }
        // Skipped registrations never reach the preview, so its rows match the returned list one
        // for one.
        if (preview)
            preview->append(*query, journalColumns, r.amount);
        list.push_back(r);
    }
    query->closeCursor();
    return list;
}

// The short identifier used in the single-invoice message: the foreign VAT number for quadro BL,
// else the PI, falling back to the CF when the PI is empty.
QString ElaborazioneGruppi::Sections::identifier(const Section& section,
                                                 const Counterpart& counterpart) const {
    if (section.blackList())
        return counterpart.piEstera;
    const QString pi = textOf(counterpart.pi);
    return pi.isEmpty() ? textOf(counterpart.cf) : pi;
}

// The counterpart's description used in the memo and in claims, e.g. "fornitore con Partita IVA:
// 01234567890"; residents with no PI are described by CF.
QString ElaborazioneGruppi::Sections::label(const Section& section, const Counterpart& counterpart) const {
    const QString who = section.supplier() ? "fornitore" : "cliente";
    switch (section.kind) {
    case SectionKind::FuelCards:
        return "schede carburanti";
    case SectionKind::BlackListCustomers:
    case SectionKind::BlackListSuppliers:
        return who + " con Partita IVA estera: " + counterpart.piEstera;
    default:
        return textOf(counterpart.pi).isEmpty() ? who + " con Codice Fiscale: " + textOf(counterpart.cf)
                                                : who + " con Partita IVA: " + textOf(counterpart.pi);
    }
}

// Called when a counterpart has exactly one positive registration among several, so the others are
// credit notes or zero amounts to check.
void ElaborazioneGruppi::Sections::creditNoteNotice(const Section& section, const Counterpart& counterpart) {
    QString line;
    switch (section.kind) {
    case SectionKind::FuelCards:
        line = "Controllare le note credito dei fornitori riconosciuti per le schede carburanti";
        break;
    case SectionKind::BlackListCustomers:
        line = "Controllare le note credito del cliente con Partita IVA estera: " + counterpart.piEstera;
        break;
    case SectionKind::BlackListSuppliers:
        line = "Controllare le note credito del fornitore con Partita IVA estera: " + counterpart.piEstera;
        break;
    case SectionKind::ResidentSuppliers:
        line = "Controllare le note credito del fornitore con Partita IVA: " + textOf(counterpart.pi);
        break;
    case SectionKind::ResidentCustomers:
        line = textOf(counterpart.pi).isEmpty()
                   ? "Controllare le note credito del cliente con Codice fiscale: " + textOf(counterpart.cf)
                   : "Controllare le note credito del cliente con Partita IVA: " + textOf(counterpart.pi);
        break;
    }
    m_engine.m_memo.line(line);
}

void ElaborazioneGruppi::Sections::singleInvoiceNotice(const Section& section,
                                                       const Counterpart& counterpart) {
    if (section.kind == SectionKind::FuelCards)
        m_engine.m_memo.line(
            "Trovata una sola fattura per i fornitori riconosciuti per le schede carburanti");
    else
        m_engine.m_memo.line(QString("Trovata una sola fattura per questo %1: ")
                                 .arg(section.supplier() ? "fornitore" : "cliente") +
                             identifier(section, counterpart));
}

// Groups all kept registrations of the counterpart when the tally is accepted for the threshold
// (or forced), with the tally's total and reference registration.
void ElaborazioneGruppi::Sections::automaticGroup(const Section& section, const Counterpart& counterpart) {
    const std::vector<JournalRegistration> list = registrations(section, counterpart, nullptr);
    GroupTally tally;
    for (const JournalRegistration& r : list)
        tally.add(r.ref.codiceInterno, r.amount);
    // The credit-note notice is written even when the group is then rejected; the single-invoice
    // notice only for an accepted group.
    if (tally.positives() == 1 && tally.count() > 1)
        creditNoteNotice(section, counterpart);
    if (!tally.accepted(m_threshold, m_options.forzaSoglia))
        return;
    if (tally.positives() == 1)
        singleInvoiceNotice(section, counterpart);
    std::vector<const JournalRegistration*> members;
    for (const JournalRegistration& r : list)
        members.push_back(&r);
    writeGroup(section, counterpart, members, tally.total(), tally.reference());
}

// As automaticGroup, but the user confirms a preview and may pick which rows join; the preview's
// total and reference are used, not the tally's.
void ElaborazioneGruppi::Sections::previewedGroup(const Section& section, const Counterpart& counterpart) {
    GroupPreview preview(m_threshold, m_options.forzaSoglia);
    const std::vector<JournalRegistration> list = registrations(section, counterpart, &preview);
    GroupTally tally;
    for (const JournalRegistration& r : list)
        tally.add(r.ref.codiceInterno, r.amount);
    if (tally.positives() == 1 && tally.count() > 1)
        creditNoteNotice(section, counterpart);
    // A counterpart with no non-zero amount is dropped before any notice about a single invoice.
    if (tally.nonZero() == 0)
        return;
    if (tally.positives() == 1)
        singleInvoiceNotice(section, counterpart);
    if (!tally.accepted(m_threshold, m_options.forzaSoglia))
        return;
    // A No cancels the whole run, so groups already written for earlier counterparts are not saved
    // either.
    if (!m_engine.m_dialogs.previewGroup(preview))
        throw UserCancelled();
    // Maps the preview's selected rows back to registrations by internal code; a row whose code is
    // not in the list is left out.
    QHash<QString, const JournalRegistration*> byCode;
    for (const JournalRegistration& r : list)
        byCode.insert(r.ref.codiceInterno, &r);
    std::vector<const JournalRegistration*> members;
    for (int row : preview.selectedRows())
        if (const JournalRegistration* r = byCode.value(preview.registrationCode(row)))
            members.push_back(r);
    writeGroup(section, counterpart, members, preview.total(), preview.reference());
}

// Inserts one SPEINFO row per member, all with the same group number, total and reference, claims
// each inserted registration, logs the group and advances the counter.
void ElaborazioneGruppi::Sections::writeGroup(const Section& section, const Counterpart& counterpart,
                                              const std::vector<const JournalRegistration*>& members,
                                              const Decimal& total, const QString& reference) {
    const bool fuelCards = section.kind == SectionKind::FuelCards;
    const QString own = label(section, counterpart);
    for (const JournalRegistration* r : members) {
        SpeInfoRow row;
        row.nrGruppo = m_group;
        // The name uses each member's own code and the year: supplier code F001 in 2011 gives "FOR
        // F001 2011"; fuel cards always get "FOR NOCFPI" and the year.
        row.nomeGruppo = fuelCards ? "FOR NOCFPI " + m_year
                                   : (section.supplier() ? "FOR " + r->ref.codiceFornitore
                                                         : "CLI " + r->ref.codiceCliente) +
                                         " " + m_year;
        row.importoTotaleGruppo = total;
        row.codRegRifGruppo = reference;
        row.codiceRegistrazione = r->ref.codiceInterno;
        row.tipoRegistroIva = r->tipoRegistroIva;
        row.nRegistroIva = r->nRegistroIva;
        row.nProtocollo = r->nProtocollo;
        // Fuel-card rows carry neither customer nor supplier code.
        if (!fuelCards) {
            (section.supplier() ? row.codiceFornitore : row.codiceCliente) =
                section.supplier() ? r->ref.codiceFornitore : r->ref.codiceCliente;
        }
        row.nDocumento = r->nDocumento;
        row.dataDocumento = r->dataDocumento;
        // A negative amount marks a credit note: it is stored as a positive amount with FTONC "N";
        // the VAT is made positive on its own sign.
        const bool creditNote = r->amount < Decimal();
        row.imponibileDocumento = creditNote ? -r->amount : r->amount;
        row.imposta = r->vat < Decimal() ? -r->vat : r->vat;
        row.ftonc = creditNote ? "N" : "F";
        row.modalitaPagamento = m_options.modalitaPagamento;
        if (section.blackList()) {
            row.nonResidenteBL = true;
            row.codicePaeseBL = counterpart.countryCodes;
            row.piEstera = counterpart.piEstera;
        } else if (fuelCards) {
            row.cfFornitore = "NO PI CF";
        } else if (section.supplier()) {
            row.piFornitore = textOf(counterpart.pi);
            row.cfFornitore = textOf(counterpart.cf);
        } else {
            row.piCliente = textOf(counterpart.pi);
            row.cfCliente = textOf(counterpart.cf);
        }
        row.dataRegistrazione = r->ref.data;
        try {
            // On failure the statement with its values is logged, then the run stops with the
            // counterpart's code; fuel-card and supplier rows have an empty codiceCliente, so they
            // are reported as suppliers.
            m_writer.InserisciRecordSpeInfo(row);
        } catch (const firebird::Error& e) {
            m_engine.m_memo.line(SpeInfoWriter::statementText(row));
            const QString message = row.codiceCliente.isEmpty()
                                        ? "Errore nell'elaborazione del fornitore " + r->ref.codiceFornitore
                                        : "Errore nell'elaborazione del cliente " + r->ref.codiceCliente;
            throw runs::StopRun(message, e.technical(), true);
        }
        ++m_outcome.rowsWritten;
        // Claimed only after the insert succeeds, so later counterparts skip it.
        m_claims.insert(r->ref.codiceInterno, {m_group, own});
    }
    // The total is formatted with the host decimal separator.
    const QString created = " è stato creato il gruppo " + QString::number(m_group) + " dal valore di " +
                            total.toShortString(text::hostFormat().decimalSeparator) + " aggregando " +
                            QString::number(members.size()) + " documenti";
    m_engine.m_memo.line((fuelCards ? QString("Per le schede carburanti") : "Per il " + own) + created);
    ++m_outcome.groupsCreated;
    ++m_group;
}

// The lock works on the same transaction and writes to the technical log and the run guard passed
// in.
ElaborazioneGruppi::ElaborazioneGruppi(firebird::Transaction& transaction, SpesometroSettings settings,
                                       ui::UserInterface& ui, ui::LogSink& memo, ui::ProgressSink& progress,
                                       GroupDialogs& dialogs, const environment::TechnicalLog* technicalLog,
                                       runs::RunGuard* guard)
    : m_transaction(transaction), m_settings(std::move(settings)), m_ui(ui), m_memo(memo),
      m_progress(progress), m_dialogs(dialogs), m_technicalLog(technicalLog),
      m_lock(transaction, technicalLog, guard) {}

// The user name is stored for the run context and passed to the lock too.
void ElaborazioneGruppi::setUserName(const QString& userName) {
    m_userName = userName;
    m_lock.setUserName(userName);
}

ElaborazioneGruppi::~ElaborazioneGruppi() = default;

// The configured default year, or the current calendar year when none is set.
QString ElaborazioneGruppi::annoProposto() const {
    return m_settings.annoSpesometroDefault.isEmpty() ? QDate::currentDate().toString("yyyy")
                                                      : m_settings.annoSpesometroDefault;
}

// Looks for the PICLIENTE column of SPEINFO in the system tables on a separate transaction of the
// same attachment; any database error is logged and reported as false.
bool ElaborazioneGruppi::speInfoAggiornata() {
    try {
        firebird::Transaction own(m_transaction.attachment());
        firebird::Statement query(own, "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS\n"
                                       "WHERE (RDB$RELATION_NAME='SPEINFO')AND(RDB$FIELD_NAME='PICLIENTE')");
        return query.scalar().isValid();
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("controllo SPEINFO", e.technical());
        return false;
    }
}

// On success sets from and to to the first and last day of the given year; each failed check has
// already told the user through m_ui.
bool ElaborazioneGruppi::checks(const QString& anno, QDate& from, QDate& to) {
    if (!checks::yearGiven(anno, m_ui) || !checks::thresholdSet(m_settings.threshold(), m_ui) ||
        !checks::archiveFound(m_settings.archivio, m_ui))
        return false;
    const std::optional<QDate> first = checks::firstDayOfYear(anno, m_ui);
    if (!first)
        return false;
    from = *first;
    to = QDate(from.year(), 12, 31);
    return true;
}

// Order: input checks, confirmation and lock come before outcome.ran is set, so a refusal at any
// of them returns an outcome with ran false.
GroupOutcome ElaborazioneGruppi::ElabGruppi(const QString& anno, const QString& mode, const QString& value,
                                            const GroupOptions& options) {
    GroupOutcome outcome;
    QDate from, to;
    if (!checks(anno, from, to))
        return outcome;
    if (!m_ui.confirm("Avviare la creazione dei gruppi?"))
        return outcome;
    // Held until the end message: the registrations already grouped, read by the run, stay so.
    if (!m_lock.take("creazione gruppi spesometro", m_ui))
        return outcome;
    outcome.ran = true;
    // The transaction is restarted and the setting lists read after the lock is taken; on failure
    // the lock is released before returning.
    try {
        m_transaction.restart();
        m_settings.readLists(m_transaction);
    } catch (const firebird::Error& e) {
        m_lock.release();
        if (m_technicalLog)
            m_technicalLog->write("creazione gruppi", e.technical());
        m_ui.error(e.userMessage());
        return outcome;
    }

    runs::RunContext context{m_transaction,  m_memo,    m_progress, m_technicalLog, {},
                             m_lock.guard(), m_userName};
    runs::Run run(context, {"creazione gruppi spesometro",
                            runs::CommitMode::OnceAtEnd,
                            {},
                            "Errore interno durante la creazione dei gruppi"});
    bool cancelled = false;
    // The cancelled flag is set and the exception rethrown so that the run still stops and rolls
    // back, while the message below can tell a user's No apart from an error.
    const runs::RunOutcome result = run.execute([&](runs::Run& r) {
        Sections sections(*this, r, anno.trimmed(), from, to, mode, value, options, outcome);
        try {
            sections.execute();
        } catch (const UserCancelled&) {
            cancelled = true;
            throw;
        }
    });
    // Released only after the run ends, commit or rollback, and the progress display is cleared.
    m_lock.release();
    m_progress.setValue(0);
    m_progress.setStatus({});
    if (result.stopped) {
        outcome.stopMessage = result.stopMessage;
        // A "No" before any group was written needs no message: nothing was to be saved.
        if (!cancelled)
            m_ui.error(result.stopMessage + "\r\nCreazione gruppi annullata: nessun gruppo è stato salvato");
        else if (outcome.rowsWritten > 0)
            m_ui.information(result.stopMessage);
        // A stopped run saves no group, so the written counts are zeroed; alreadyGrouped,
        // claimedTwice and firstGroup are kept.
        outcome.groupsCreated = 0;
        outcome.rowsWritten = 0;
        return outcome;
    }
    outcome.committed = true;
    m_ui.information("Elaborazione completata");
    return outcome;
}

// Lists SPEINFO rows missing both resident identifiers of their customer or supplier, or missing
// the registration date, and after confirmation fills them from CLIENTI, FORNITO and PNOTA in one
// run committed at the end.
void ElaborazioneGruppi::VerificaRegolarita() {
    if (!m_ui.confirm("Controllare la regolarità delle informazioni contenute in SPEINFO?"))
        return;
    struct Problem {
        QVariant id;
        QString codiceCliente, codiceFornitore, codiceRegistrazione;
        bool customer = false, supplier = false, date = false;
    };
    std::vector<Problem> problems;
    try {
        m_transaction.restart();
        // Rows of the quadro BL carry a foreign VAT number instead: they are not checked for
        // the residents' identifiers, and never receive them.
        firebird::Statement query(
            m_transaction,
            "SELECT ID,CODICECLIENTE,CODICEFORNITORE,PICLIENTE,CFCLIENTE,PIFORNITORE,CFFORNITORE,"
            "DATAREGISTRAZIONE,CODICEREGISTRAZIONE,COALESCE(NONRESIDENTE_BL,'0') FROM SPEINFO\n"
            "WHERE ((CODICECLIENTE IS NOT NULL)AND(PICLIENTE IS NULL)AND(CFCLIENTE IS NULL)"
            "AND(COALESCE(NONRESIDENTE_BL,'0')<>'1'))\n"
            "OR((CODICEFORNITORE IS NOT NULL)AND(PIFORNITORE IS NULL)AND(CFFORNITORE IS NULL)"
            "AND(COALESCE(NONRESIDENTE_BL,'0')<>'1'))\n"
            "OR(DATAREGISTRAZIONE IS NULL)\nORDER BY ID");
        query.execute();
        while (query.next()) {
            Problem p;
            p.id = query.value(0);
            p.codiceCliente = textOf(query.value(1));
            p.codiceFornitore = textOf(query.value(2));
            // The WHERE clause joins the three cases with OR, so each flag is recomputed from the
            // row; a quadro BL row can only be flagged for its date.
            const bool resident = textOf(query.value(9)) != "1";
            p.customer = resident && !p.codiceCliente.isEmpty() && query.isNull(3) && query.isNull(4);
            p.supplier = resident && !p.codiceFornitore.isEmpty() && query.isNull(5) && query.isNull(6);
            p.date = query.isNull(7);
            p.codiceRegistrazione = textOf(query.value(8));
            const QString id = textOf(p.id);
            if (p.customer)
                m_memo.line("Il record " + id + " riferito al cliente " + p.codiceCliente +
                            " non presenta valori per Partita IVA e Codice Fiscale");
            if (p.supplier)
                m_memo.line("Il record " + id + " riferito al fornitore " + p.codiceFornitore +
                            " non presenta valori per Partita IVA e Codice Fiscale");
            if (p.date)
                m_memo.line("Il record " + id + " non presenta la data di registrazione");
            // Every row read is kept, so problems is non-empty whenever at least one message was
            // written.
            problems.push_back(p);
        }
        query.closeCursor();
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("verifica SPEINFO", e.technical());
        m_ui.error(e.userMessage());
        return;
    }
    if (problems.empty()) {
        m_ui.information("Nessuna irregolarità riscontrata");
        return;
    }
    if (!m_ui.confirm("Procedere al consolidamento dei dati mancanti?"))
        return;

    runs::RunContext context{m_transaction,  m_memo,    m_progress, m_technicalLog, {},
                             m_lock.guard(), m_userName};
    runs::Run run(context, {"verifica SPEINFO",
                            runs::CommitMode::OnceAtEnd,
                            {},
                            "Errore interno durante il consolidamento dei dati mancanti"});
    const runs::RunOutcome result = run.execute([&](runs::Run& r) {
        // The three lookups are prepared once and rebound for each problem row.
        firebird::Statement counterpart(m_transaction, "SELECT PI,CF FROM CLIENTI WHERE (CODICE=?)");
        firebird::Statement supplier(m_transaction, "SELECT PI,CF FROM FORNITO WHERE (CODICE=?)");
        firebird::Statement registration(m_transaction,
                                         "SELECT DATAREGISTRAZIONE FROM PNOTA WHERE (CODICEINTERNO=?)");
        // Binds the values and then the ID as the last parameter; a non-stopping database error is
        // logged with the statement and the row is skipped, while a stopping one is rethrown to
        // end the run.
        auto update = [&](const QString& sql, const QVariantList& values, const QVariant& id) {
            try {
                firebird::Statement statement(m_transaction, sql);
                for (qsizetype i = 0; i < values.size(); ++i)
                    statement.bind(int(i), values[i]);
                statement.bind(int(values.size()), id);
                statement.execute();
            } catch (const firebird::Error& e) {
                if (runs::isRunStopping(e))
                    throw;
                m_memo.line("Errore durante il consolidamento del record " + textOf(id));
                m_memo.line(sql);
            }
        };
        // A customer or supplier that is missing, or has neither PI nor CF, is only logged;
        // otherwise both columns are set, and the update again excludes quadro BL rows.
        auto identifiers = [&](firebird::Statement& lookup, const QString& code, const QString& who,
                               const QString& piColumn, const QString& cfColumn, const QVariant& id) {
            lookup.bind(0, code);
            lookup.execute();
            if (!lookup.next()) {
                lookup.closeCursor();
                m_memo.line("Il " + who + " " + code + " non è stato trovato");
                return;
            }
            const QVariant pi = lookup.value(0), cf = lookup.value(1);
            lookup.closeCursor();
            if (textOf(pi).isEmpty() && textOf(cf).isEmpty()) {
                m_memo.line("Il " + who + " " + code +
                            " non presenta valori per Partita IVA e Codice Fiscale");
                return;
            }
            update("UPDATE SPEINFO SET " + piColumn + "=?," + cfColumn +
                       "=? WHERE (ID=?)AND(COALESCE(NONRESIDENTE_BL,'0')<>'1')",
                   {textOrNull(textOf(pi)), textOrNull(textOf(cf))}, id);
        };
        r.forEachUnit(problems, [&](const Problem& p) {
            if (p.customer)
                identifiers(counterpart, p.codiceCliente, "cliente", "PICLIENTE", "CFCLIENTE", p.id);
            if (p.supplier)
                identifiers(supplier, p.codiceFornitore, "fornitore", "PIFORNITORE", "CFFORNITORE", p.id);
            // The date is read from the PNOTA registration whose internal code the row references;
            // a missing registration is logged and the row left unchanged.
            if (p.date) {
                registration.bind(0, p.codiceRegistrazione);
                registration.execute();
                const bool found = registration.next();
                const QVariant date = found ? registration.value(0) : QVariant();
                registration.closeCursor();
                if (!found)
                    m_memo.line("La registrazione " + p.codiceRegistrazione + " non è stata trovata");
                else
                    update("UPDATE SPEINFO SET DATAREGISTRAZIONE=? WHERE (ID=?)", {date}, p.id);
            }
        });
    });
    m_progress.setValue(0);
    m_progress.setStatus({});
    // A stopped run ends with the error message; the progress display was already cleared.
    if (result.stopped) {
        m_ui.error(result.stopMessage);
        return;
    }
    m_ui.information("Consolidamento effettuato");
}

// Builds a SELECT on SPEINFO for the registrations of one year; anno "2011" gives 01/01/2011 to
// 31/12/2011, while an unreadable year gives WHERE (1=0) and no rows.
std::optional<BoundSql> ElaborazioneGruppi::infoGruppi(const QString& anno, const QString& piCliente,
                                                       const QString& piFornitore, const QString& nrGruppo) {
    const QDate from = text::textToDate("01/01/" + anno.trimmed());
    BoundSql sql("SELECT * FROM SPEINFO");
    if (from.isValid())
        sql.add("WHERE").add(sql::registrationDates(from, QDate(from.year(), 12, 31), ""));
    else
        sql.add("WHERE (1=0)");
    // Optional filters are trimmed and added only when not blank.
    if (!piCliente.trimmed().isEmpty())
        sql.add("AND(PICLIENTE=?)", {piCliente.trimmed()});
    if (!piFornitore.trimmed().isEmpty())
        sql.add("AND(PIFORNITORE=?)", {piFornitore.trimmed()});
    if (!nrGruppo.trimmed().isEmpty()) {
        bool number = false;
        const qint64 group = nrGruppo.trimmed().toLongLong(&number);
        // A group number that is not an integer returns no query at all, rather than a query with
        // no rows.
        if (!number)
            return std::nullopt;
        sql.add("AND(NRGRUPPO=?)", {group});
    }
    return sql;
}

} // namespace brivalo::spesometro_2011
