/*
 * Consolidates the VAT registrations of one year, up to a chosen date, into the resident table and
 * the quadro BL table, and records for the audit which registrations were declared or left out.
 * Elabora checks the input, refuses a period with registrations lacking a document date, asks for
 * confirmation, takes the lock, checks again that the year is not consolidated, and then runs
 * Phases inside a runs::Run that commits once at the end. Phases first declares single
 * registrations, through the archive's block or row by row through the writer when the archive
 * refuses one. It then checks and declares the payment-mode groups, flushes the writer and hands
 * the audit its findings. Phases shares the engine's transaction, settings and logs, and
 * readExcludedCausali must run first because its flags shape every later query. CheckTabElResFatt
 * and CheckIndiceSpeInfo create or update the table and the index, each in its own committed
 * transaction.
 */
#include "spesometro_2011/ConsolidamentoSpesometro.h"

#include "acquisition/ArchiveLookups.h"
#include "archive/tables/SpesometroTables.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "runs/Run.h"
#include "runs/UnitOfWork.h"
#include "spesometro_2011/DeclarationAudit.h"
#include "spesometro_2011/DeclarationWriter.h"
#include "spesometro_2011/GroupTotals.h"
#include "spesometro_2011/RunChecks.h"
#include "spesometro_2011/SinglesBlock.h"
#include "spesometro_2011/SpesometroSql.h"
#include "spesometro_2011/StoredValues.h"

#include <QFileInfo>
#include <map>
#include <optional>
#include <set>

namespace brivalo::spesometro_2011 {

using text::Decimal;

namespace {

// One cent. It is added to the threshold so that a document amount must exceed the threshold (a
// threshold of 3000 needs 3000.01), and it is the smallest amount a single declaration may carry.
const Decimal kCent(1, 2);
// A description holding this tag, in any letter case, keeps its registration out of the single
// declarations (see skipped).
const char* const kNoSpesometroTag = "<NOSP>";

// True for any trimmed payment mode other than empty, "0" and "1". For example " 2" and "3" are
// group modes, whose registrations go with their group when aggregation is on.
bool groupMode(const QString& modalitaPagamento) {
    const QString mode = modalitaPagamento.trimmed();
    return !mode.isEmpty() && mode != "0" && mode != "1";
}

// The same test as groupMode, written for the server on the SPEINFO alias S; the two must list the
// same modes.
QString modeCondition() {
    return "(TRIM(COALESCE(S.MODALITAPAGAMENTO,'')) NOT IN ('','0','1'))";
}

// A registration the single phases may declare, with its amounts computed by the server:
// the "A" minus "D" sums of its lines and of the credit notes linked to it.
struct Candidate {
    RegistrationRef ref;
    QString tipoRegistroIva, nRegistroIva, causale, descrizione, nDocumento;
    QString cfCliente, piCliente, cfFornitore, piFornitore, piEsteraCliente, piEsteraFornitore;
    QString modalitaPagamento, ftonc;
    // Unset when the server returned NULL; skipped then falls back from the document amount to the
    // registration's own amount.
    std::optional<Decimal> imponibileDocumento, imponibile;
    // Each sum already includes the linked credit notes (columns 22 and 23 are added in
    // readCandidates); the side of the registration is applied later.
    Decimal creditMinusDebit, vatCreditMinusDebit;
    bool resident = false;    // passes the resident test
    bool nonResident = false; // its customer or supplier belongs to the quadro BL

    // A customer code makes the registration a customer's, even when a supplier code is also set.
    bool customer() const { return !ref.codiceCliente.isEmpty(); }
};

// A row of the group check: a registration with payment mode 2 or 3 and its group.
struct GroupMember {
    QVariant group; // invalid when the registration belongs to no group
    // The CODREGRIFGRUPPO value; every member of a regular group must carry the same one.
    QString reference;
    RegistrationRef ref;
};

// Groups in the order of their numbers (as numbers when they are), the empty one first.
struct GroupOrder {
    // Null or invalid groups sort first and compare equal to each other. Numeric texts compare as
    // numbers and come before other texts, which compare as strings: null, 2, 10, "A", "B". "2"
    // and "02" are equivalent, so a map keyed this way holds them as one group.
    bool operator()(const QVariant& a, const QVariant& b) const {
        const bool aNull = !a.isValid() || a.isNull(), bNull = !b.isValid() || b.isNull();
        if (aNull != bNull)
            return aNull;
        if (aNull)
            return false;
        bool aNumber = false, bNumber = false;
        const qint64 x = textOf(a).toLongLong(&aNumber), y = textOf(b).toLongLong(&bNumber);
        if (aNumber && bNumber)
            return x < y;
        if (aNumber != bNumber)
            return aNumber;
        return textOf(a) < textOf(b);
    }
};

} // namespace

// The six phases of one run, sharing its statements, its writer and its audit.
class ConsolidamentoSpesometro::Phases {
public:
    // The writer and the group totals work on the engine's transaction, so everything a run writes
    // commits or rolls back together. The threshold is read once, here.
    Phases(ConsolidamentoSpesometro& engine, runs::Run& run, const QString& year, const QDate& from,
           const QDate& to, qint64 registrations)
        : m_engine(engine), m_run(run), m_settings(engine.m_settings), m_threshold(m_settings.threshold()),
          m_year(year), m_from(from), m_to(to), m_registrations(registrations),
          m_writer(engine.m_transaction, year, engine.m_log), m_totals(engine.m_transaction) {}

    void execute();
    // The counts from the archive's block plus the rows handed to the writer by the row-by-row
    // fallback and by the groups.
    qint64 residentRows() const { return m_residentRows + m_writer.residentRows(); }
    qint64 nonResidentRows() const { return m_nonResidentRows + m_writer.nonResidentRows(); }
    qint64 toVerify() const { return m_toVerify; }

private:
    enum class Kind { Resident, NonResident };

    void readExcludedCausali();
    /// The registrations the single phases may declare, with the values of their rows (TIPO,
    /// the identifiers, the side, the sign of a credit note) and their classes (RESIDENTE and
    /// QUADROBL, 0 for a class not asked for), tests 1 to 6 written as conditions; the amount
    /// (test 7) is left to singlesBlock.
    BoundSql singleCandidates(bool residents, bool nonResidents) const;
    /// A single phase: its rows inserted by the archive (singlesBlock), then the notices of
    /// the counterparts without identifiers; a row the archive refuses is looked for row by
    /// row, so that the log names it. The residents' block declares the quadro BL too (one
    /// reading of the period for both), whose notices wait for their phase.
    void singles(Kind kind);
    /// Runs the block of the classes asked for under a savepoint, adding its rows to the
    /// counts and keeping the notices of its rows without identifiers; false, with nothing
    /// written, when the archive refused a row.
    bool declareSinglesInArchive(bool residents, bool nonResidents);
    /// A column of the registration's declared counterpart (C or F): the customer's when
    /// the registration names one, else the supplier's.
    static QString identifier(const QString& column);
    /// Hands each registration the single phases may declare (narrowed by `restriction`)
    /// to `each`, as the server returns them (false from `each` ends the reading).
    void readCandidates(const std::function<bool(const Candidate&)>& each, const BoundSql& restriction = {});
    /// The amounts a single phase declares for a registration (the sign of a credit note
    /// applied), or nothing when a test leaves it out.
    std::optional<std::pair<Decimal, Decimal>> declaredAmounts(Kind kind, const Candidate& c) const;
    void declareSingle(Kind kind, const Candidate& c);
    /// Tells the audit the single declarations that may repeat another one: registrations both
    /// resident and of the quadro BL, and registrations with more than one SPEINFO row.
    void auditSingles();
    /// Is any customer or supplier both resident and of the quadro BL (so that its
    /// registrations may go to both tables)?
    bool residentBlackListCounterparts();
    bool skipped(const Candidate& c, bool aggregation) const;
    std::vector<GroupMember> groupMembers(Kind kind);
    bool checkGroups(Kind kind, const std::vector<GroupMember>& members);
    void groups(Kind kind, const std::vector<GroupMember>& members);
    void declareGroup(Kind kind, const QVariant& group);
    // Registrations with a protocol number whose date falls in the run's period; callers place it
    // after their own AND.
    BoundSql period() const {
        BoundSql s("(P.NPROTOCOLLO IS NOT NULL)AND");
        s.add(sql::registrationDates(m_from, m_to));
        return s;
    }

    ConsolidamentoSpesometro& m_engine;
    runs::Run& m_run;
    const SpesometroSettings& m_settings;
    Threshold m_threshold;
    QString m_year;
    QDate m_from, m_to;
    qint64 m_registrations; // VAT registrations of the period
    qint64 m_residentRows = 0;
    qint64 m_nonResidentRows = 0;
    DeclarationWriter m_writer;
    GroupTotals m_totals;
    DeclarationAudit m_audit;
    QStringList m_excludedCausali;
    // Both flags are set by readExcludedCausali. While true, the queries join SPEINFO
    // (m_speinfoRows) and sum the linked credit notes (m_linkedCreditNotes).
    bool m_linkedCreditNotes = true;
    bool m_speinfoRows = true;
    // Both start as aggregaGruppi in execute. checkGroups turns a class off when one of its groups
    // is irregular, and declaredAmounts then stops skipping that class's group-mode registrations.
    bool m_residentAggregation = false;
    bool m_nonResidentAggregation = false;
    bool m_nonResidentsDeclared = false; // by the residents' block
    // Notices of counterparts without identifiers from the last committed block, which singles
    // prints to the memo.
    QStringList m_residentNotices, m_nonResidentNotices;
    qint64 m_toVerify = 0;
};

// Order matters: readExcludedCausali sets the flags every query depends on, the single phases run
// with aggregation assumed, the group checks may then turn it off, and the writer is flushed
// before the audit runs.
void ConsolidamentoSpesometro::Phases::execute() {
    ui::LogSink& log = m_engine.m_log;
    const bool blackList = !m_settings.rifCliForBL.isEmpty();
    // Group-mode registrations are left out of the single phases on the assumption that their
    // groups will be declared. When a check later fails, they are recorded as undeclared rather
    // than declared alone.
    m_residentAggregation = m_nonResidentAggregation = m_settings.aggregaGruppi;

    m_run.showStep("Consolidamento gruppi residenti");
    log.line("Inizio elaborazione");
    log.line("Consolidamento residenti " + m_engine.now());
    readExcludedCausali();
    singles(Kind::Resident);

    // The quadro BL needs a country list; an empty rifCliForBL skips every non-resident phase.
    if (blackList) {
        m_run.showStep("Consolidamento gruppi non residenti (quadro BL)");
        log.line("Consolidamento non residenti (quadro BL)" + m_engine.now());
        singles(Kind::NonResident);
    }

    std::vector<GroupMember> residentMembers, nonResidentMembers;
    if (m_settings.aggregaGruppi) {
        m_run.showStep("Controllo regolarità gruppi residenti");
        log.line("Controllo regolarità gruppi residenti " + m_engine.now());
        residentMembers = groupMembers(Kind::Resident);
        m_residentAggregation = checkGroups(Kind::Resident, residentMembers);
    }
    if (m_settings.aggregaGruppi && blackList) {
        m_run.showStep("Controllo regolarità gruppi non residenti (quadro BL)");
        log.line("Controllo regolarità gruppi non residenti (quadro BL) " + m_engine.now());
        nonResidentMembers = groupMembers(Kind::NonResident);
        m_nonResidentAggregation = checkGroups(Kind::NonResident, nonResidentMembers);
    }
    // Groups are declared only after the check of their class has passed; without aggregaGruppi
    // both flags stay false.
    if (m_residentAggregation) {
        m_run.showStep("Consolidamento gruppi residenti");
        log.line("Consolidamento gruppi residenti " + m_engine.now());
        groups(Kind::Resident, residentMembers);
    }
    if (m_nonResidentAggregation && blackList) {
        m_run.showStep("Consolidamento gruppi non residenti (quadro BL)");
        log.line("Consolidamento gruppi non residenti (quadro BL) " + m_engine.now());
        groups(Kind::NonResident, nonResidentMembers);
    }

    // The registrations that name a counterpart, fall in the period and pass
    // sql::customerNotMarked; this is the set handed to the audit's findUnclassifiable.
    BoundSql declarable("(");
    declarable.add(sql::namesACounterpart() + ")AND");
    declarable.add(period());
    declarable.add("AND" + sql::customerNotMarked());
    // The writer's pending rows are flushed before the audit works on the same transaction.
    m_writer.flush();
    auditSingles();
    m_audit.findUnclassifiable(m_engine.m_transaction, declarable);
    m_toVerify = m_audit.report(m_engine.m_transaction, log);
}

void ConsolidamentoSpesometro::Phases::readExcludedCausali() {
    // The causali listed in SPECAUES; skipped compares them ignoring letter case.
    firebird::Statement query(m_engine.m_transaction, "SELECT CAUSALE FROM SPECAUES");
    query.execute();
    while (query.next())
        m_excludedCausali << textOf(query.value(0));
    query.closeCursor();
    // Without credit notes linked in SPEINFO their sums need not be asked for each registration.
    firebird::Statement notes(
        m_engine.m_transaction,
        "SELECT FIRST 1 1 FROM SPEINFO WHERE (TIPODOC='N')AND(NCSCALCODICEREGISTRAZIONE IS NOT NULL)");
    // A valid scalar means the FIRST 1 query found a row.
    m_linkedCreditNotes = notes.scalar().isValid();
    // An office that keeps nothing in SPEINFO needs no join on it.
    firebird::Statement any(m_engine.m_transaction, "SELECT FIRST 1 1 FROM SPEINFO");
    m_speinfoRows = any.scalar().isValid();
}

void ConsolidamentoSpesometro::Phases::readCandidates(const std::function<bool(const Candidate&)>& each,
                                                      const BoundSql& restriction) {
    const QStringList& blackList = m_settings.rifCliForBL;
    const BoundSql resident =
        BoundSql("(" + sql::namesACounterpart() + "AND").add(sql::residentRegistration()).add(")");
    // The column positions read below, 0 to 26, follow this list; a change here must move the
    // reads with it.
    BoundSql sql("SELECT P.TIPOREGISTROIVA,P.NREGISTROIVA,P.NREGISTRAZIONE,P.CAUSALE,"
                 "P.DESCRIZIONESUPPLEMENTARE,P.DATAREGISTRAZIONE,P.IMPONIBILE,P.CODICECLIENTE,"
                 "P.CODICEFORNITORE,P.NDOCUMENTO,C.CF,C.PI,F.CF,F.PI,C.PIESTERA,F.PIESTERA,P.CODICEINTERNO,");
    // Without SPEINFO rows these three columns are NULL, so imponibileDocumento stays unset.
    sql.add(m_speinfoRows ? "S.MODALITAPAGAMENTO,S.FTONC,S.IMPONIBILEDOCUMENTO," : "NULL,NULL,NULL,");
    sql.add(sql::creditMinusDebit("IMPONIBILE", "P.CODICEINTERNO") + ",");
    sql.add(sql::creditMinusDebit("IMPOSTA", "P.CODICEINTERNO") + ",");
    // Without linked credit notes the two sums are NULL, which saves a subquery per registration.
    if (m_linkedCreditNotes) {
        sql.add(sql::linkedCreditNotes("IMPONIBILE", "P.CODICEINTERNO") + ",");
        sql.add(sql::linkedCreditNotes("IMPOSTA", "P.CODICEINTERNO"));
    } else {
        sql.add("NULL,NULL");
    }
    // Columns 24 to 26 hold the resident class and the two country codes used below.
    sql.add(",CASE WHEN " + resident.text() + " THEN 1 ELSE 0 END,C.CODICEPAESE,F.CODICEPAESE");
    sql.add(sql::journalJoins(m_speinfoRows));
    sql.add("WHERE (");
    sql.add(resident);
    // Registrations of the quadro BL are read too when a country list is set; their class is
    // decided below from the foreign VAT number and the country code.
    if (!blackList.isEmpty()) {
        sql.add("OR");
        sql.add(sql::nonResidentRegistration(blackList, false));
    }
    sql.add(")AND");
    sql.add(period());
    sql.add("AND" + sql::customerNotMarked());
    // The registrations whose document amount fails the threshold are skipped first (test 2):
    // the server leaves them out before it sums their lines.
    const QVariant documentThreshold = QVariant::fromValue(m_threshold.value() + kCent);
    if (m_speinfoRows)
        sql.add("AND(" + modeCondition() + "OR(COALESCE(S.IMPONIBILEDOCUMENTO,P.IMPONIBILE,0)>=?))",
                {documentThreshold});
    else
        sql.add("AND(COALESCE(P.IMPONIBILE,0)>=?)", {documentThreshold});
    // The restriction comes last and must begin with AND, as auditSingles builds it.
    sql.add(restriction);

    auto query = sql.prepare(m_engine.m_transaction);
    query->execute();
    while (query->next()) {
        Candidate c;
        auto text = [&](int i) { return textOf(query->value(i)); };
        auto optionalAmount = [&](int i) {
            return query->isNull(i) ? std::nullopt : std::optional<Decimal>(amountOf(query->value(i)));
        };
        c.tipoRegistroIva = text(0);
        c.nRegistroIva = text(1);
        c.ref.nRegistrazione = text(2);
        c.causale = text(3);
        c.descrizione = text(4);
        c.ref.data = query->value(5).toDate();
        c.imponibile = optionalAmount(6);
        c.ref.codiceCliente = text(7);
        c.ref.codiceFornitore = text(8);
        c.nDocumento = text(9);
        c.cfCliente = text(10);
        c.piCliente = text(11);
        c.cfFornitore = text(12);
        c.piFornitore = text(13);
        c.piEsteraCliente = text(14);
        c.piEsteraFornitore = text(15);
        c.ref.codiceInterno = text(16);
        c.modalitaPagamento = text(17);
        c.ftonc = text(18);
        c.imponibileDocumento = optionalAmount(19);
        // This is a customer's amount; declaredAmounts negates it for a supplier's registration.
        c.creditMinusDebit = amountOf(query->value(20)) + amountOf(query->value(22));
        c.vatCreditMinusDebit = amountOf(query->value(21)) + amountOf(query->value(23));
        c.resident = query->value(24).toInt() == 1;
        // A counterpart counts for the quadro BL only with a foreign VAT number and a country code
        // in rifCliForBL, whether it is the customer or the supplier.
        c.nonResident = (!c.piEsteraCliente.isEmpty() && blackList.contains(text(25))) ||
                        (!c.piEsteraFornitore.isEmpty() && blackList.contains(text(26)));
        // A false from the callback stops the reading; the cursor is closed either way.
        if (!each(c))
            break;
    }
    query->closeCursor();
}

// This query is the first input of singlesBlock in declareSinglesInArchive.
BoundSql ConsolidamentoSpesometro::Phases::singleCandidates(bool residents, bool nonResidents) const {
    const QString customer = "(P.CODICECLIENTE IS NOT NULL)";
    // NULLIF turns an empty identifier into NULL: for a customer's registration, byKind("CF")
    // gives the customer's CF or NULL.
    auto byKind = [&](const QString& column) { return "NULLIF(" + identifier(column) + ",'') AS " + column; };
    BoundSql sql("SELECT P.CODICEINTERNO,CASE WHEN " + customer +
                 " THEN '1' ELSE '2' END AS TIPO,P.NREGISTRAZIONE,"
                 "P.DATAREGISTRAZIONE,P.NDOCUMENTO,P.CODICECLIENTE,P.CODICEFORNITORE,");
    sql.add(byKind("CF") + "," + byKind("PI") + "," + byKind("PIESTERA") + ",");
    // LATO is 1 for a customer's registration and -1 for a supplier's, the same side rule as
    // declaredAmounts. SEGNO is -1 for a credit note (FTONC 'N').
    sql.add("CASE WHEN " + customer + " THEN 1 ELSE -1 END AS LATO,");
    sql.add(m_speinfoRows ? "CASE WHEN S.FTONC='N' THEN -1 ELSE 1 END AS SEGNO," : "1 AS SEGNO,");
    // A class not asked for is the constant 0, so no row is flagged for it.
    if (residents)
        sql.add("CASE WHEN " + sql::namesACounterpart() + "AND")
            .add(sql::residentRegistration())
            .add("THEN 1 ELSE 0 END AS RESIDENTE,");
    else
        sql.add("0 AS RESIDENTE,");
    if (nonResidents)
        sql.add("CASE WHEN")
            .add(sql::nonResidentRegistration(m_settings.rifCliForBL, false))
            .add("THEN 1 ELSE 0 END AS QUADROBL");
    else
        sql.add("0 AS QUADROBL");
    sql.add(sql::journalJoins(m_speinfoRows));
    sql.add("WHERE");
    sql.add(period());
    sql.add("AND" + sql::customerNotMarked());
    // Tests 1 to 6: the document amount (unless the registration goes with a group), the
    // group's own declaration, the excluded causali and registers, "<NOSP>". Groups are
    // aggregated in both classes or in neither until their check, after the single phases.
    const QVariant documentThreshold = QVariant::fromValue(m_threshold.value() + kCent);
    if (m_speinfoRows) {
        sql.add("AND(" + modeCondition() + "OR(COALESCE(S.IMPONIBILEDOCUMENTO,P.IMPONIBILE,0)>=?))",
                {documentThreshold});
        // This is decided by the setting, not by checkGroups, which runs after the single phases:
        // with aggregaGruppi, every group-mode registration is left to its group.
        if (m_settings.aggregaGruppi)
            sql.add("AND(NOT" + modeCondition() + ")");
    } else {
        // Without SPEINFO there is no payment mode, so every registration is tested on
        // P.IMPONIBILE.
        sql.add("AND(COALESCE(P.IMPONIBILE,0)>=?)", {documentThreshold});
    }
    sql.add("AND");
    sql.add(sql::notExcluded(m_settings.regIvaEsclusi));
    return sql;
}

// Runs as one unit of the run. The resident phase also declares the quadro BL when a country list
// is set, so the non-resident phase then only prints its notices.
void ConsolidamentoSpesometro::Phases::singles(Kind kind) {
    const bool resident = kind == Kind::Resident;
    const std::vector<int> one{1};
    m_run.forEachUnit(one, [&](int) {
        const bool declared = resident ? declareSinglesInArchive(true, !m_settings.rifCliForBL.isEmpty())
                                       : m_nonResidentsDeclared || declareSinglesInArchive(false, true);
        if (declared) {
            // Notices reach the memo only from a committed block; the row-by-row path writes its
            // own notices in declareSingle.
            for (const QString& notice : resident ? m_residentNotices : m_nonResidentNotices)
                m_engine.m_memo.line(notice);
            return;
        }
        // The block wrote nothing: the rows again one by one, up to the one refused.
        readCandidates([&](const Candidate& c) {
            declareSingle(kind, c);
            return true;
        });
        m_writer.flush();
    });
}

bool ConsolidamentoSpesometro::Phases::declareSinglesInArchive(bool residents, bool nonResidents) {
    // Test 7: the amount itself, at least one cent and above the threshold.
    const BoundSql block = singlesBlock({singleCandidates(residents, nonResidents), m_year,
                                         m_threshold.value() + kCent, m_linkedCreditNotes});
    // Results are collected locally and copied to the members only after the commit.
    QStringList residentNotices, nonResidentNotices;
    qint64 residentRows = 0, nonResidentRows = 0;
    runs::UnitOfWork& unit = m_run.unit();
    // The unit is begun before the block, so a refused row rolls back everything the block
    // inserted.
    unit.begin();
    try {
        auto query = block.prepare(m_engine.m_transaction);
        query->execute();
        while (query->next()) {
            // A row with column 3 set carries the counts, residents in column 3 and quadro BL in
            // column 4. Any other row is a notice: customer code, supplier code, and 1 in column 2
            // for the quadro BL.
            if (!query->isNull(3)) {
                residentRows = query->value(3).toLongLong();
                nonResidentRows = query->value(4).toLongLong();
                continue;
            }
            const QString cliente = textOf(query->value(0)), fornitore = textOf(query->value(1));
            const QString who = !cliente.isEmpty() ? "Il cliente " + cliente : "Il fornitore " + fornitore;
            if (query->value(2).toInt() == 1)
                nonResidentNotices << who + " non ha valori per Partita Iva estera";
            else
                residentNotices << who + " non ha valori per Partita Iva e Codice Fiscale";
        }
        query->closeCursor();
    } catch (const firebird::Error& e) {
        // A stop of the run is passed on rather than treated as a refused row, which would start
        // the row-by-row fallback.
        if (runs::isRunStopping(e))
            throw;
        unit.rollback(e);
        return false;
    }
    // Counts and notices are kept only after the commit, so a refused block adds nothing to them.
    unit.commit();
    m_residentRows += residentRows;
    m_nonResidentRows += nonResidentRows;
    m_residentNotices = residentNotices;
    m_nonResidentNotices = nonResidentNotices;
    // Records whether this block covered the quadro BL, so that phase need not run its own block.
    m_nonResidentsDeclared = nonResidents;
    return true;
}

// Rereads only the registrations that may yield two declarations and, applying the single tests
// again, tells the audit each table each one goes to.
void ConsolidamentoSpesometro::Phases::auditSingles() {
    BoundSql suspects;
    // The resident-and-quadro-BL overlap is looked for only when some counterpart can be in both
    // classes.
    if (residentBlackListCounterparts()) {
        suspects.add("(");
        suspects.add(sql::residentRegistration());
        suspects.add("AND");
        suspects.add(sql::nonResidentRegistration(m_settings.rifCliForBL, false));
        suspects.add(")");
    }
    QStringList repeated;
    // Registrations with more than one SPEINFO row.
    firebird::Statement rows(m_engine.m_transaction, "SELECT CODICEREGISTRAZIONE FROM SPEINFO\n"
                                                     "WHERE CODICEREGISTRAZIONE IS NOT NULL\n"
                                                     "GROUP BY CODICEREGISTRAZIONE HAVING COUNT(*)>1");
    rows.execute();
    while (rows.next())
        repeated << textOf(rows.value(0));
    rows.closeCursor();
    if (!repeated.isEmpty()) {
        if (!suspects.text().isEmpty())
            suspects.add("OR");
        suspects.add(BoundSql::in("P.CODICEINTERNO", repeated));
    }
    // No suspect registration means nothing to reread.
    if (suspects.text().isEmpty())
        return;
    // readCandidates appends the restriction after its own conditions, hence the leading AND.
    BoundSql restriction("AND(");
    restriction.add(suspects);
    restriction.add(")");
    readCandidates(
        [&](const Candidate& c) {
            for (Kind kind : {Kind::Resident, Kind::NonResident})
                if (declaredAmounts(kind, c))
                    m_audit.declared(c.ref, kind == Kind::Resident ? DeclarationAudit::Table::Resident
                                                                   : DeclarationAudit::Table::NonResident);
            return true;
        },
        restriction);
}

// Two FIRST 1 queries joined by UNION ALL. Any row, from CLIENTI or FORNITO, means some
// counterpart passes the resident test and has a foreign VAT number with a listed country code.
bool ConsolidamentoSpesometro::Phases::residentBlackListCounterparts() {
    const QStringList& countryCodes = m_settings.rifCliForBL;
    if (countryCodes.isEmpty())
        return false;
    BoundSql any;
    for (const QString table : {"CLIENTI", "FORNITO"}) {
        any.add(table == "CLIENTI" ? "SELECT FIRST 1 1 FROM CLIENTI WHERE"
                                   : "UNION ALL SELECT FIRST 1 1 FROM FORNITO WHERE");
        any.add(sql::residentCounterpart(""));
        any.add("AND(COALESCE(PIESTERA,'')<>'')AND");
        any.add(BoundSql::in("CODICEPAESE", countryCodes));
    }
    return any.prepare(m_engine.m_transaction)->scalar().isValid();
}

// identifier("PI") gives C.PI for a registration with a customer code, else F.PI.
QString ConsolidamentoSpesometro::Phases::identifier(const QString& column) {
    return "CASE WHEN (P.CODICECLIENTE IS NOT NULL) THEN C." + column + " ELSE F." + column + " END";
}

// The C++ form of tests 1 to 6 of singleCandidates, used by the fallback and by auditSingles; true
// leaves the registration out.
bool ConsolidamentoSpesometro::Phases::skipped(const Candidate& c, bool aggregation) const {
    const bool declaredWithGroup = groupMode(c.modalitaPagamento);
    if (!declaredWithGroup) {
        // The document amount: the one SPEINFO gives, else the registration's own.
        const Decimal document = c.imponibileDocumento.value_or(c.imponibile.value_or(Decimal()));
        if (!m_threshold.passes(document))
            return true;
    }
    // This applies only with aggregation on for the class. Otherwise a group-mode registration is
    // declared alone, without the document-amount test.
    if (aggregation && declaredWithGroup)
        return true; // declared with its group
    if (m_excludedCausali.contains(c.causale, Qt::CaseInsensitive))
        return true;
    // Excluded registers are matched on register type and number joined together, ignoring letter
    // case.
    if (m_settings.regIvaEsclusi.contains(c.tipoRegistroIva + c.nRegistroIva, Qt::CaseInsensitive))
        return true;
    if (c.descrizione.contains(kNoSpesometroTag, Qt::CaseInsensitive))
        return true;
    return false;
}

std::optional<std::pair<Decimal, Decimal>>
ConsolidamentoSpesometro::Phases::declaredAmounts(Kind kind, const Candidate& c) const {
    const bool resident = kind == Kind::Resident;
    if (!(resident ? c.resident : c.nonResident))
        return std::nullopt;
    if (skipped(c, resident ? m_residentAggregation : m_nonResidentAggregation))
        return std::nullopt;
    // The side of the registration is the side of its declaration: a customer's when it
    // names one. A customer's invoice is "A" minus "D", a supplier's the opposite.
    Decimal imponibile = c.customer() ? c.creditMinusDebit : -c.creditMinusDebit;
    Decimal imposta = c.customer() ? c.vatCreditMinusDebit : -c.vatCreditMinusDebit;
    if (imponibile < kCent || !m_threshold.passes(imponibile))
        return std::nullopt;
    // A credit note is tested on its positive amount and then declared negative: 1200.00 becomes
    // -1200.00, and its tax likewise.
    if (c.ftonc == "N") {
        imponibile = -imponibile;
        imposta = -imposta;
    }
    return std::pair{imponibile, imposta};
}

// Single declarations always carry payment mode 1. A counterpart without identifiers is still
// written, with a memo notice.
void ConsolidamentoSpesometro::Phases::declareSingle(Kind kind, const Candidate& c) {
    const bool resident = kind == Kind::Resident;
    const std::optional<std::pair<Decimal, Decimal>> amounts = declaredAmounts(kind, c);
    if (!amounts)
        return;
    const auto& [imponibile, imposta] = *amounts;
    Declaration row;
    row.tipo = c.customer() ? "1" : "2";
    row.progressivo = c.ref.nRegistrazione;
    row.data = c.ref.data;
    row.importo = imponibile;
    row.imposta = imposta;
    row.pagamento = 1;
    row.nFattura = c.nDocumento;
    row.counterpartCode = c.customer() ? c.ref.codiceCliente : c.ref.codiceFornitore;
    const QString who =
        c.customer() ? "Il cliente " + c.ref.codiceCliente : "Il fornitore " + c.ref.codiceFornitore;
    if (resident) {
        row.codiceFiscale = c.customer() ? c.cfCliente : c.cfFornitore;
        row.partitaIva = c.customer() ? c.piCliente : c.piFornitore;
        if (row.codiceFiscale.isEmpty() && row.partitaIva.isEmpty())
            m_engine.m_memo.line(who + " non ha valori per Partita Iva e Codice Fiscale");
        m_writer.InserimentoElResFatt(row);
    } else {
        row.piEstera = c.customer() ? c.piEsteraCliente : c.piEsteraFornitore;
        if (row.piEstera.isEmpty())
            m_engine.m_memo.line(who + " non ha valori per Partita Iva estera");
        m_writer.InserimentoElEstFatt_BL(row);
    }
}

// Group-mode registrations of the class in the period, ordered by date and number. The SPEINFO
// join is always made because the group comes from it; the customer mark is tested for residents
// only.
std::vector<GroupMember> ConsolidamentoSpesometro::Phases::groupMembers(Kind kind) {
    BoundSql sql("SELECT S.NRGRUPPO,S.CODREGRIFGRUPPO,P.CODICEINTERNO,P.NREGISTRAZIONE,P.DATAREGISTRAZIONE,"
                 "P.CODICECLIENTE,P.CODICEFORNITORE");
    sql.add(sql::journalJoins(true));
    if (kind == Kind::Resident) {
        sql.add("WHERE " + sql::namesACounterpart() + "AND");
        sql.add(sql::residentRegistration(m_settings.siglaFor2));
    } else {
        sql.add("WHERE");
        sql.add(sql::nonResidentRegistration(m_settings.rifCliForBL, true));
    }
    sql.add("AND");
    sql.add(period());
    sql.add("AND" + modeCondition() + "AND");
    sql.add(sql::notExcluded(m_settings.regIvaEsclusi));
    if (kind == Kind::Resident)
        sql.add("AND" + sql::customerNotMarked());
    sql.add("ORDER BY P.DATAREGISTRAZIONE,P.NREGISTRAZIONE");

    std::vector<GroupMember> members;
    auto query = sql.prepare(m_engine.m_transaction);
    query->execute();
    while (query->next())
        members.push_back(
            {query->isNull(0) ? QVariant() : query->value(0), textOf(query->value(1)),
             RegistrationRef{textOf(query->value(2)), textOf(query->value(3)), query->value(4).toDate(),
                             textOf(query->value(5)), textOf(query->value(6))}});
    query->closeCursor();
    return members;
}

// One group without a number, or one whose members name more than one reference ("A12" and "A13",
// or "" and "A12"), makes the whole class irregular: nothing of it is aggregated and every member
// is recorded as undeclared.
bool ConsolidamentoSpesometro::Phases::checkGroups(Kind kind, const std::vector<GroupMember>& members) {
    std::map<QVariant, std::set<QString>, GroupOrder> references;
    for (const GroupMember& m : members)
        references[m.group].insert(m.reference);
    bool regular = true;
    // Each group is one unit, visited in GroupOrder, so the members without a group come first.
    m_run.forEachUnit(references, [&](const std::pair<const QVariant, std::set<QString>>& group) {
        const bool noGroup = !group.first.isValid() || group.first.isNull();
        if (noGroup || group.second.size() > 1) {
            // Every irregular group is logged; the loop does not stop at the first one.
            regular = false;
            m_engine.m_log.line("Le registrazioni del nr. gruppo " + groupText(group.first) +
                                " presentano valori differenti per Cod.Reg. Rif.Gruppo");
        }
    });
    if (!regular) {
        const QString cls = kind == Kind::Resident ? "i gruppi dei residenti" : "i gruppi del quadro BL";
        for (const GroupMember& m : members) {
            const bool noGroup = !m.group.isValid() || m.group.isNull();
            m_audit.undeclared(
                m.ref, noGroup ? "ha modalità di pagamento 2 o 3 ma non fa parte di nessun gruppo, e " + cls +
                                     " non sono consolidati"
                               : "fa parte del gruppo " + groupText(m.group) + ", ma " + cls +
                                     " non sono consolidati per le irregolarità indicate");
        }
    }
    return regular;
}

// The set keeps one entry per group number under GroupOrder, and each group is declared in its own
// unit.
void ConsolidamentoSpesometro::Phases::groups(Kind kind, const std::vector<GroupMember>& members) {
    std::set<QVariant, GroupOrder> numbers;
    for (const GroupMember& m : members)
        numbers.insert(m.group);
    m_run.forEachUnit(numbers, [&](const QVariant& group) { declareGroup(kind, group); });
}

void ConsolidamentoSpesometro::Phases::declareGroup(Kind kind, const QVariant& group) {
    const bool resident = kind == Kind::Resident;
    ui::LogSink& log = m_engine.m_log;
    // The totals and the reference registration come from GroupTotals. Without them the whole run
    // stops, as it does when the reference is not found below.
    const std::optional<GroupAmounts> amounts = m_totals.CalcolaTotaliRegGruppo(group, log);
    auto unusable = [&](const QString& line) {
        throw runs::StopRun(line, "gruppo " + groupText(group) + " inutilizzabile");
    };
    if (!amounts)
        unusable(m_totals.problem());

    BoundSql sql("SELECT P.NREGISTRAZIONE,P.DATAREGISTRAZIONE,P.CODICECLIENTE,P.CODICEFORNITORE,P.NDOCUMENTO,"
                 "C.CF,C.PI,F.CF,F.PI,C.PIESTERA,F.PIESTERA,S.MODALITAPAGAMENTO,F.CODICEPAESE");
    sql.add("FROM PNOTA P LEFT JOIN CLIENTI C ON (P.CODICECLIENTE=C.CODICE)");
    sql.add("LEFT JOIN FORNITO F ON (P.CODICEFORNITORE=F.CODICE)");
    // The SPEINFO row is also joined on the group number, so the payment mode read is the one the
    // group's row gives.
    sql.add("LEFT JOIN SPEINFO S ON (P.CODICEINTERNO=S.CODICEREGISTRAZIONE)AND(S.NRGRUPPO=?)", {group});
    sql.add("WHERE");
    if (resident)
        sql.add(sql::residentRegistration(m_settings.siglaFor2));
    else
        sql.add(sql::nonResidentRegistration(m_settings.rifCliForBL, true));
    // The declared row is the group's reference registration, which must also pass the class test.
    sql.add("AND(P.CODICEINTERNO=?)", {amounts->reference});
    auto query = sql.prepare(m_engine.m_transaction);
    query->execute();
    if (!query->next()) {
        query->closeCursor();
        const QString line = "Il gruppo " + groupText(group) + " fa riferimento alla registrazione " +
                             amounts->reference + " che non è stata trovata";
        log.line(line);
        // unusable throws runs::StopRun, so nothing past this point runs when the reference is not
        // found.
        unusable(line);
    }
    auto text = [&](int i) { return textOf(query->value(i)); };
    Declaration row;
    const bool customer = !text(2).isEmpty();
    row.tipo = customer ? "1" : "2";
    row.progressivo = text(0);
    row.data = query->value(1).toDate();
    row.nFattura = text(4);
    row.importo = amounts->imponibile;
    row.imposta = amounts->imposta;
    // A trimmed mode such as " 2" gives 2.
    row.pagamento = text(11).trimmed().toInt();
    row.counterpartCode = customer ? text(2) : text(3);
    // Only the supplier's country code is compared with siglaFor2. A match makes the resident row
    // carry "NO PI CF" and no VAT number.
    const bool fuelCard =
        !m_settings.siglaFor2.isEmpty() && text(12).compare(m_settings.siglaFor2, Qt::CaseInsensitive) == 0;
    if (resident && fuelCard) {
        row.codiceFiscale = "NO PI CF";
    } else if (resident) {
        row.codiceFiscale = customer ? text(5) : text(7);
        row.partitaIva = customer ? text(6) : text(8);
    } else {
        row.piEstera = customer ? text(9) : text(10);
    }
    query->closeCursor();
    if (resident)
        m_writer.InserimentoElResFatt(row);
    else
        m_writer.InserimentoElEstFatt_BL(row);
    // Every member of the group, not just its reference, is recorded as declared under the group's
    // number.
    for (const RegistrationRef& member : amounts->members)
        m_audit.declared(member,
                         resident ? DeclarationAudit::Table::Resident : DeclarationAudit::Table::NonResident,
                         groupText(group));
}

// m_clock returns the current time; now() formats it for the log lines.
ConsolidamentoSpesometro::ConsolidamentoSpesometro(firebird::Transaction& transaction,
                                                   SpesometroSettings settings, ui::UserInterface& ui,
                                                   acquisition::AcquisitionLog& log, ui::LogSink& memo,
                                                   ui::ProgressSink& progress,
                                                   const environment::TechnicalLog* technicalLog,
                                                   runs::RunGuard* guard)
    : m_transaction(transaction), m_settings(std::move(settings)), m_ui(ui), m_log(log), m_memo(memo),
      m_progress(progress), m_technicalLog(technicalLog), m_lock(transaction, technicalLog, guard),
      m_clock([] { return QDateTime::currentDateTime(); }) {}

void ConsolidamentoSpesometro::setUserName(const QString& userName) {
    m_userName = userName;
    m_lock.setUserName(userName);
}

ConsolidamentoSpesometro::~ConsolidamentoSpesometro() = default;

QString ConsolidamentoSpesometro::now() const {
    return m_clock().toString("dd/MM/yyyy hh:mm:ss");
}

// Each check and each DDL runs in its own transaction, committed at once, apart from
// m_transaction. Returns false only when the table is missing and cannot be created. A failed
// ALTER is shown but still returns true, and an error in the checks themselves is only written to
// the technical log.
bool ConsolidamentoSpesometro::CheckTabElResFatt() {
    const archive::TableDefinition& table = archive::elresfattTable();
    firebird::Attachment& database = m_transaction.attachment();
    auto ddl = [&](const QString& sql) {
        firebird::Transaction own(database);
        database.executeImmediate(own, sql);
        own.commit();
    };
    auto exists = [&](const QString& sql, const QString& value) {
        firebird::Transaction own(database);
        firebird::Statement query(own, sql);
        query.bind(0, value);
        return query.scalar().isValid();
    };
    try {
        if (!exists("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=?", table.name)) {
            m_ui.information("Tabella ELRESFATT non trovata: verrà creata ora");
            try {
                ddl(table.createSql());
            } catch (const firebird::Error& e) {
                if (m_technicalLog)
                    m_technicalLog->write("creazione ELRESFATT", e.technical());
                m_ui.error("Errore interno durante la creazione della tabella ELRESFATT");
                return false;
            }
            return true;
        }
        if (!exists("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='ELRESFATT' "
                    "AND RDB$FIELD_NAME=?",
                    "NFATTURA")) {
            m_ui.information("Tabella ELRESFATT da aggiornare. Verrà aggiornata ora");
            try {
                ddl("ALTER TABLE ELRESFATT ADD NFATTURA VARCHAR(15)");
            } catch (const firebird::Error& e) {
                if (m_technicalLog)
                    m_technicalLog->write("aggiornamento ELRESFATT", e.technical());
                m_ui.error("Errore interno durante l'aggiornamento della tabella ELRESFATT");
            }
        }
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("controllo ELRESFATT", e.technical());
    }
    return true;
}

// When the index check itself fails, the error is logged and no index is created; only a confirmed
// absence leads to CREATE INDEX.
void ConsolidamentoSpesometro::CheckIndiceSpeInfo() {
    firebird::Attachment& database = m_transaction.attachment();
    try {
        firebird::Transaction own(database);
        const bool present = acquisition::hasIndexLeadingWith(own, "SPEINFO", "CODICEREGISTRAZIONE");
        own.commit();
        if (present)
            return;
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("controllo indice SPEINFO", e.technical());
        return;
    }
    m_ui.information("Indice CODICEREGISTRAZIONE su SPEINFO mancante. Verrà creato ora");
    try {
        firebird::Transaction own(database);
        database.executeImmediate(own, "CREATE INDEX CODICEREGISTRAZIONE ON SPEINFO (CODICEREGISTRAZIONE)");
        own.commit();
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("creazione indice SPEINFO", e.technical());
        m_ui.error("Errore interno durante la creazione dell'indice CODICEREGISTRAZIONE su SPEINFO");
    }
}

// The checks stop at the first failure, each telling the user why. from and to are written as they
// are checked.
bool ConsolidamentoSpesometro::checks(const QString& anno, const QString& dataFinoAl, QDate& from,
                                      QDate& to) {
    if (!checks::yearGiven(anno, m_ui) || !checks::thresholdSet(m_settings.threshold(), m_ui))
        return false;
    if (dataFinoAl.trimmed().isEmpty()) {
        m_ui.information("Si prega di impostare una data di limitazione per la ricerca dei documenti");
        return false;
    }
    if (!checks::archiveFound(m_settings.archivio, m_ui))
        return false;
    const std::optional<QDate> first = checks::firstDayOfYear(anno, m_ui);
    if (!first)
        return false;
    from = *first;
    to = text::textToDate(dataFinoAl.trimmed());
    if (!to.isValid()) {
        m_ui.information("Si prega di impostare una data valida di limitazione per la ricerca dei documenti");
        return false;
    }
    return !consolidated(anno);
}

// The table names come from the fixed list; only the trimmed year is bound.
bool ConsolidamentoSpesometro::consolidated(const QString& anno) {
    // A year is consolidated when either table holds it.
    for (const char* table : {"ELRESFATT", "ELESTFATT_BL"}) {
        firebird::Statement query(m_transaction,
                                  QString("SELECT FIRST 1 ANNO FROM %1 WHERE ANNO=?").arg(table));
        query.bind(0, anno.trimmed());
        if (query.scalar().isValid()) {
            m_ui.information("L'anno impostato è già stato consolidato");
            return true;
        }
    }
    return false;
}

// Returns true when the run must not go on; registrations is filled by the first query whatever
// the result.
bool ConsolidamentoSpesometro::missingDocumentDates(const QDate& from, const QDate& to,
                                                    qint64& registrations) {
    // One pass over the period counts its VAT registrations (the length of the first phase)
    // and those that may lack their document date; only these are then looked at closely.
    BoundSql count("SELECT COUNT(*),SUM(CASE WHEN (P.DATADOCUMENTO IS NULL)AND" + sql::namesACounterpart() +
                   "AND(COALESCE(P.FLAGCLIFOR,'0')='0') THEN 1 ELSE 0 END) FROM PNOTA P WHERE (P.NPROTOCOLLO "
                   "IS NOT NULL)AND");
    count.add(sql::registrationDates(from, to));
    auto summary = count.prepare(m_transaction);
    summary->execute();
    summary->next();
    registrations = summary->value(0).toLongLong();
    // SUM over no row is NULL, which reads as 0, so an empty period needs no second query.
    const bool candidates = summary->value(1).toLongLong() > 0;
    summary->closeCursor();
    if (!candidates)
        return false;

    // The registrations without document date of the period, each with its class; the
    // residents are listed first, then the quadro BL ones.
    BoundSql sql("SELECT P.NREGISTRAZIONE,P.DATAREGISTRAZIONE,");
    sql.add("CASE WHEN " + sql::residentRegistration().text() + " THEN 1 ELSE 0 END,");
    sql.add("C.PIESTERA,C.CODICEPAESE,F.PIESTERA,F.CODICEPAESE");
    sql.add(sql::journalJoins(false));
    sql.add("WHERE " + sql::namesACounterpart() + "AND(COALESCE(P.FLAGCLIFOR,'0')='0')");
    sql.add("AND(P.DATADOCUMENTO IS NULL)AND(P.NPROTOCOLLO IS NOT NULL)AND");
    sql.add(sql::registrationDates(from, to));
    sql.add("ORDER BY P.DATAREGISTRAZIONE,P.NREGISTRAZIONE");
    QStringList residents, nonResidents;
    auto query = sql.prepare(m_transaction);
    query->execute();
    auto blackList = [&](int piEstera, int paese) {
        return !textOf(query->value(piEstera)).isEmpty() &&
               m_settings.rifCliForBL.contains(textOf(query->value(paese)));
    };
    while (query->next()) {
        const QString line = "La registrazione n° " + textOf(query->value(0)) + " del " +
                             text::dateToText(query->value(1).toDate()) + " non presenta una Data Documento";
        // A registration may belong to both classes, so it can be listed twice.
        if (query->value(2).toInt() == 1)
            residents << line;
        if (!m_settings.rifCliForBL.isEmpty() && (blackList(3, 4) || blackList(5, 6)))
            nonResidents << line;
    }
    query->closeCursor();
    if (residents.isEmpty() && nonResidents.isEmpty())
        return false;
    m_log.line("Consolidamento " + now());
    for (const QString& line : residents + nonResidents)
        m_log.line(line);
    m_log.line(" ");
    m_ui.warning("Sono presenti delle registrazioni senza Data Documento: impossibile procedere con "
                 "l'elaborazione");
    return true;
}

// Nothing is declared without the user's confirmation and the lock; outcome.ran, committed and the
// counts tell the caller how far the run got.
ConsolidationOutcome ConsolidamentoSpesometro::Elabora(const QString& anno, const QString& dataFinoAl) {
    ConsolidationOutcome outcome;
    m_log.restart();
    // The run reads what others committed until now, and the lists as stored now.
    m_transaction.restart();
    try {
        m_settings.readLists(m_transaction);
        QDate from, to;
        qint64 registrations = 0;
        // missingDocumentDates also counts the period's registrations, which are passed on to
        // Phases.
        if (!checks(anno, dataFinoAl, from, to) || missingDocumentDates(from, to, registrations))
            return outcome;
        if (!m_ui.confirm("Procedere con l'elaborazione?"))
            return outcome;
        // Held until the end message; taking it rereads the archive, where another user may
        // have consolidated the year since the question.
        if (!m_lock.take("consolidamento spesometro", m_ui))
            return outcome;
        // Checked again under the lock, which is released before returning.
        if (consolidated(anno)) {
            m_lock.release();
            return outcome;
        }
        outcome.ran = true;

        runs::RunContext context{m_transaction,  m_log,     m_progress, m_technicalLog, {},
                                 m_lock.guard(), m_userName};
        runs::Run run(context, {"consolidamento spesometro", runs::CommitMode::OnceAtEnd,
                                "Elaborazione annullata: ", "Errore interno durante il consolidamento"});
        // Phases needs the Run, so it is built inside the run's body. It is read after the run
        // only when the run was not stopped.
        std::optional<Phases> phases;
        const runs::RunOutcome result = run.execute([&](runs::Run& r) {
            phases.emplace(*this, r, anno.trimmed(), from, to, registrations);
            phases->execute();
        });
        // The lock is released on both outcomes, before any message is shown.
        m_lock.release();
        if (result.stopped) {
            outcome.stopMessage = result.stopMessage;
            m_progress.setValue(0);
            m_progress.setStatus({});
            m_ui.error(result.stopMessage +
                       "\r\nElaborazione annullata: nessun dato dell'anno è stato salvato");
            return outcome;
        }
        outcome.committed = true;
        outcome.residentRows = phases->residentRows();
        outcome.nonResidentRows = phases->nonResidentRows();
        outcome.toVerify = phases->toVerify();
    } catch (const firebird::Error& e) {
        m_lock.release();
        if (m_technicalLog)
            m_technicalLog->write("consolidamento spesometro", e.technical());
        m_ui.error(e.userMessage());
        return outcome;
    }
    m_progress.setValue(0);
    m_progress.setStatus({});
    m_log.line("Fine elaborazione");
    QString message = "Elaborazione terminata";
    // The audit's count is shown only when some registration needs checking before the file is
    // sent.
    if (outcome.toVerify > 0)
        message += QString("\r\nRegistrazioni da verificare prima dell'invio: %1 (vedere il log)")
                       .arg(outcome.toVerify);
    m_ui.information(message);
    m_log.line(" ");
    return outcome;
}

} // namespace brivalo::spesometro_2011
