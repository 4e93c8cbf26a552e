/*
 * Consolidates a year's customer and supplier lists as one run of nine phases. It writes the
 * ELCLIFOR rows, merges the rows of one type that share a partita IVA, deletes rows whose amounts
 * are all zero, renumbers progressives where rows were merged, and inserts the ELCFTOT totals row.
 * ListConsolidation::run creates a Run that commits once at the end and calls the Phases methods
 * in a fixed order. Phases shares the year as text, the outcome and a flag telling whether a
 * failure was already logged. Each foreseen failure goes through fail, which logs its lines and
 * throws StopRun.
 */
#include "customer_supplier_list/ListConsolidation.h"

#include "archive/ArchiveInsert.h"
#include "archive/tables/ListTables.h"
#include "customer_supplier_list/ChunkedInsert.h"
#include "customer_supplier_list/CounterpartFigures.h"
#include "customer_supplier_list/ListAmounts.h"
#include "customer_supplier_list/ListRowsBlock.h"
#include "customer_supplier_list/SqlText.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "runs/Run.h"
#include "runs/RunError.h"
#include "runs/UnitOfWork.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace brivalo::customer_supplier_list {

using text::Decimal;

namespace {

const char* const kFailed = "Elaborazione fallita";

/// The counterparts of one type that share a partita IVA, merged into one row.
struct MergedCounterpart {
    QString type;
    QString partitaIva;
    QString codiceFiscale; // empty when none of them has one
    qint64 progressive = 0;
    QString code;
    QVariantList values; // the twelve value columns, summed
};

/// The value columns of ELCLIFOR as stored: counts as integers, amounts as whole euros.
QVariant storedValue(const QString& column, const QVariant& value) {
    // Columns named TOTALEOPERAZIONI... hold counts and are stored as integers. Every other column
    // is rounded to whole euros and kept as a Decimal, so a summed 123.50 becomes 124.
    if (column.startsWith("TOTALEOPERAZIONI"))
        return countOf(value);
    return QVariant::fromValue(Decimal::fromInt(wholeEuros(decimalOf(value))));
}

QVariant storedCode(const QString& code) {
    // An empty code is stored as NULL instead of an empty string.
    return code.isEmpty() ? QVariant() : QVariant(code);
}

/// "(IMPONIBILESOGGIMPOSTA=0) AND ... (IMPONIBILEIVANONESPVARAP=0)"
QString allAmountsZero() {
    QStringList conditions;
    // The same condition serves phase 6's select and delete, so the rows listed in the log are
    // exactly the rows deleted.
    for (const QString& column : archive::elcliforAmountColumns() + archive::elcliforVarApAmountColumns())
        conditions << "(" + column + "=0)";
    return conditions.join(" AND ");
}

} // namespace

// The phases over one run: the run's transaction, log and progress, the year, and what the
// phases tell each other (the duplicates found by phase 3).
class ListConsolidation::Phases {
public:
    // m_year is the year as decimal text, bound to every :ANNO parameter.
    Phases(runs::Run& run, const RegistrationWindow& window, ConsolidationOutcome& outcome)
        : m_run(run), m_context(run.context()), m_window(window), m_year(QString::number(window.year())),
          m_outcome(outcome) {}

    bool failureLogged() const { return m_failureLogged; }

    // Phases 1 and 2: the lists of the year of the kinds (customers first), each written by the
    // archive in one statement (ListRowsBlock), both under one savepoint. When the archive
    // refuses a row nothing of them stays, and they are written again from the library, which
    // names the row. The log tells the registrations by year, then what each phase does.
    void lists(const std::vector<CounterpartKind>& kinds) {
        // Fast path: the archive wrote every list under the savepoint. The operation counts come
        // from the reading here, because insertRows never runs.
        if (const std::optional<RegistrationCounts> counts = writeListsInArchive(kinds)) {
            logRegistrationsByYear(*counts);
            for (const CounterpartKind& kind : kinds)
                logListPhase(kind);
            m_outcome.operations += counts->operations;
            m_outcome.varApOperations += counts->varApOperations;
            return;
        }
        // Fallback path: every kind's figures are read before any insert, so the registration
        // lines are logged ahead of the per-kind phase lines.
        std::vector<CounterpartFigures> figures;
        RegistrationCounts counts;
        for (const CounterpartKind& kind : kinds) {
            figures.push_back(CounterpartFigures::read(m_context.transaction, m_window, kind));
            counts += figures.back().counts;
        }
        logRegistrationsByYear(counts);
        for (size_t i = 0; i < kinds.size(); ++i)
            insertRows(kinds[i], figures[i].rows);
    }

    // Phase 3: the rows of one type that share a partita IVA, and their merged values.
    std::vector<MergedCounterpart> duplicates(const CounterpartKind& customers,
                                              const CounterpartKind& suppliers) {
        SqlText select("SELECT TIPO, PARTITAIVA,");
        for (const QString& column : archive::elcliforValueColumns())
            select << "SUM(" + column + "),";
        // The aggregate columns follow the value sums, which is why they are read at 2+valueCount
        // to 5+valueCount. HAVING COUNT(*)>1 keeps only groups that really repeat, and a NULL
        // partita IVA is never merged.
        select << "MIN(PROGRESSIVO), MIN(CODICE), COUNT(DISTINCT CODICEFISCALE), MIN(CODICEFISCALE)"
               << "FROM ELCLIFOR"
               << "WHERE (ANNO=:ANNO) AND (PARTITAIVA IS NOT NULL)"
               << "GROUP BY TIPO, PARTITAIVA"
               << "HAVING COUNT(*)>1"
               << "ORDER BY TIPO, PARTITAIVA";
        select.bind("ANNO", m_year);
        const int valueCount = int(archive::elcliforValueColumns().size());

        std::vector<MergedCounterpart> merged;
        const auto query = select.prepare(m_context.transaction);
        query->execute();
        // The phase 3 step and its log lines appear only when at least one duplicate group exists.
        bool announced = false;
        while (query->next()) {
            if (!announced) {
                m_run.showStep("Individuazione clienti e fornitori doppi (Fase 3 di 9)");
                log("Individuazione clienti e fornitori doppi");
                log("Caricamento in memoria dei dati rilevati");
                announced = true;
            }
            MergedCounterpart m;
            m.type = query->text(0);
            m.partitaIva = query->text(1);
            for (int i = 0; i < valueCount; ++i)
                m.values << storedValue(archive::elcliforValueColumns()[i], query->value(2 + i));
            // The merged row keeps the smallest progressive and code of its group. For example,
            // progressives 4 and 9 merge into 4, and phase 7 or 8 later closes the gap left by 9.
            m.progressive = countOf(query->value(2 + valueCount));
            m.code = query->text(3 + valueCount);
            // COUNT(DISTINCT) ignores NULLs. A group with one fiscal code and some NULLs therefore
            // merges and takes that code through MIN, while two different codes stop the run.
            if (countOf(query->value(4 + valueCount)) > 1) {
                const CounterpartKind& kind = m.type == customers.type ? customers : suppliers;
                const QString what = "il " + kind.one + " con Partita IVA " + m.partitaIva + " risulta " +
                                     "presente più volte con Codice Fiscale diverso";
                // Replacing the first character turns "il cliente ..." into "Il cliente ..." for
                // the log line. The empty technical text makes fail use the user message in its
                // place.
                fail({"I" + what.mid(1), kFailed, " "}, "Elaborazione fallita: " + what, "");
            }
            m.codiceFiscale = query->text(5 + valueCount);
            merged.push_back(std::move(m));
        }
        query->closeCursor();
        return merged;
    }

    // Phase 4.
    void deleteDuplicates(const std::vector<MergedCounterpart>& merged, const CounterpartKind& customers) {
        m_run.showStep("Eliminazione dei clienti e fornitori doppi (Fase 4 di 9)");
        log("Eliminazione dei clienti e fornitori doppi");
        SqlText remove("DELETE FROM ELCLIFOR WHERE");
        remove << "(ANNO=:ANNO) AND (PARTITAIVA=:PI) AND (TIPO=:TIPO)";
        remove.bind("ANNO", m_year);
        const auto statement = remove.prepare(m_context.transaction);
        // Each delete removes every row of the group, including the one whose progressive and code
        // phase 5 reuses.
        m_run.forEachUnit(merged, [&](const MergedCounterpart& m) {
            remove.bind("PI", m.partitaIva).bind("TIPO", m.type);
            try {
                remove.bindTo(*statement);
                statement->execute();
            } catch (const firebird::Error& e) {
                fail({"Impossibile eleiminare i record da ricompattare del " + subject(m, customers) +
                          " con Partita IVA" + m.partitaIva + "," + " nell'anno da consolidare",
                      remove.logText(), " "},
                     kFailed, e);
            }
        });
    }

    // Phase 5.
    void reinsert(const std::vector<MergedCounterpart>& merged, const CounterpartKind& customers) {
        m_run.showStep("Reinserimento dei clienti e fornitori compattati(Fase 5 di 9)");
        log("Reinserimento dei clienti e fornitori compattati");
        archive::ArchiveInsert insert(m_context.transaction, archive::elcliforTable());
        m_run.forEachUnit(merged, [&](const MergedCounterpart& m) {
            // Year, type, progressive, code, fiscal code and partita IVA come first, followed by
            // the summed value columns in elcliforValueColumns order, as phase 3 read them.
            const QVariantList values =
                QVariantList{m_year,      m.type, m.progressive, m.code, storedCode(m.codiceFiscale),
                             m.partitaIva} +
                m.values;
            try {
                insert.execute(values);
            } catch (const firebird::Error& e) {
                fail({"Impossibile inserire nell'elenco il " + subject(m, customers) +
                          " ricompattato con Partita IVA " + m.partitaIva + " nell'anno da consolidare",
                      insert.statementText(values), " "},
                     kFailed, e);
            }
        });
    }

    // Phase 6: the rows of the year whose ten amounts are all zero.
    void removeZeroRows(const CounterpartKind& customers, const CounterpartKind& suppliers) {
        m_run.showStep("Ricerca ed eliminazione dei clienti e fornitori con importi 0 (Fase 6 di 9)");
        log("Ricerca ed eliminazione dei clienti e fornitori con importi a 0");
        SqlText select("SELECT CODICE, TIPO FROM ELCLIFOR");
        select << "WHERE (ANNO=:ANNO) AND " + allAmountsZero() << "ORDER BY TIPO, CODICE";
        select.bind("ANNO", m_year);
        SqlText remove("DELETE FROM ELCLIFOR");
        remove << "WHERE (ANNO=:ANNO) AND " + allAmountsZero();
        remove.bind("ANNO", m_year);
        // current tracks which statement was running, so the failure log shows the select or the
        // delete.
        const SqlText* current = &select;
        try {
            QStringList found;
            const auto query = select.prepare(m_context.transaction);
            query->execute();
            while (query->next())
                found << (query->text(1) == customers.type ? customers.title : suppliers.title) + " " +
                             query->text(0);
            query->closeCursor();
            // With no zero rows the delete is never prepared, and only the two opening log lines
            // are written.
            if (found.isEmpty())
                return;
            log("Trovati " + QString::number(found.size()) + " tra clienti e " +
                "fornitori con importi a 0:");
            m_run.forEachUnit(found, [&](const QString& line) { log(line); });
            current = &remove;
            remove.prepare(m_context.transaction)->execute();
        } catch (const firebird::Error& e) {
            fail(
                {"Errore nell'eliminazione dei clienti e fornitori con importi a 0", current->logText(), " "},
                kFailed, e);
        }
    }

    // Phases 7 and 8: progressive numbers 1, 2, 3 ... in their order.
    void renumber(const CounterpartKind& kind, const QString& label) {
        m_run.showStep(label);
        log("Consolidamento dei progressivi " + kind.many);
        SqlText select("SELECT PROGRESSIVO FROM ELCLIFOR WHERE");
        select << "(ANNO=:ANNO) AND (TIPO=:TIPO) ORDER BY PROGRESSIVO";
        select.bind("ANNO", m_year).bind("TIPO", kind.type);
        SqlText update("UPDATE ELCLIFOR SET PROGRESSIVO=:NUOVO WHERE");
        update << "(ANNO=:ANNO) AND (TIPO=:TIPO) AND (PROGRESSIVO=:VECCHIO)";
        update.bind("ANNO", m_year).bind("TIPO", kind.type);
        const QString failure = "Errore nel consolidamento dei progressivi " + kind.many;
        // All numbers are read and the cursor is closed before any update runs on the same rows.
        std::vector<qint64> numbers;
        try {
            const auto query = select.prepare(m_context.transaction);
            query->execute();
            while (query->next())
                numbers.push_back(countOf(query->value(0)));
            query->closeCursor();
        } catch (const firebird::Error& e) {
            fail({failure, select.logText(), " "}, kFailed, e);
        }
        // Ascending order: each row's new number is free (smaller numbers already moved).
        const auto statement = update.prepare(m_context.transaction);
        qint64 next = 0;
        m_run.forEachUnit(numbers, [&](qint64 old) {
            // The parameters are bound before the skip test, but only changed numbers execute. For
            // example, 1, 2, 5, 8 leaves 1 and 2 as they are and turns 5 into 3 and 8 into 4.
            update.bind("NUOVO", ++next).bind("VECCHIO", old);
            if (next == old)
                return;
            try {
                update.bindTo(*statement);
                statement->execute();
            } catch (const firebird::Error& e) {
                fail({failure, update.logText(), " "}, kFailed, e);
            }
        });
    }

    // Phase 9: the year's totals row.
    void totals(const CounterpartKind& customers, const CounterpartKind& suppliers, bool withCustomers) {
        m_run.showStep("Calcolo dei totali di riepilogo (Fase 9 di 9)");
        log("Calcolo dei totali di riepilogo");
        const QString text = "Errore nell'elaborazione dei totali clienti e fornitori";
        // Column 1 adds both operation counts of a type. Columns 2 to 11 are the amount sums, read
        // by the loop below.
        SqlText select("SELECT TIPO, SUM(TOTALEOPERAZIONI)+SUM(TOTALEOPERAZIONIVARAP),");
        QStringList sums;
        for (const QString& column : archive::elcliforAmountColumns() + archive::elcliforVarApAmountColumns())
            sums << "SUM(" + column + ")";
        select << sums.join(", ") << "FROM ELCLIFOR WHERE ANNO=:ANNO"
               << "GROUP BY TIPO"
               << "ORDER BY TIPO";
        select.bind("ANNO", m_year);

        // Eleven values per type: the count of communications and the ten amounts.
        QVariantList zero{qint64(0)};
        for (int i = 0; i < 10; ++i)
            zero << QVariant::fromValue(Decimal());
        QVariantList customerTotals = zero, supplierTotals = zero;
        try {
            const auto query = select.prepare(m_context.transaction);
            query->execute();
            while (query->next()) {
                QVariantList values{countOf(query->value(1))};
                for (int i = 2; i < 12; ++i)
                    values << QVariant::fromValue(Decimal::fromInt(wholeEuros(decimalOf(query->value(i)))));
                // Rows of a type that matches neither kind are ignored.
                if (query->text(0) == customers.type && withCustomers)
                    customerTotals = values;
                else if (query->text(0) == suppliers.type)
                    supplierTotals = values;
            }
            query->closeCursor();
        } catch (const firebird::Error& e) {
            fail({text, select.logText(), " "}, text, e);
        }
        // The ELCFTOT row is the year, then the customers' eleven values, then the suppliers'
        // eleven.
        const QVariantList values = QVariantList{m_year} + customerTotals + supplierTotals;
        archive::ArchiveInsert insert(m_context.transaction, archive::elcftotTable());
        try {
            insert.execute(values);
        } catch (const firebird::Error& e) {
            fail({text, insert.statementText(values), " "}, text, e);
        }
    }

private:
    void log(const QString& line) { m_context.log.line(line); }

    static QString listStep(const CounterpartKind& kind) {
        return kind.isCustomer() ? "Elaborazione dei clienti (Fase 1 di 9)"
                                 : "Elaborazione dei fornitori (Fase 2 di 9)";
    }

    void logListPhase(const CounterpartKind& kind) {
        log("Estrazione elenco " + kind.many + " da testate PNOTA");
        log("Calcolo delle somme e dei conteggi " + kind.many);
    }

    /// The three lines on the registrations with documents of the year before, the year and after.
    void logRegistrationsByYear(const RegistrationCounts& counts) {
        const int year = m_window.year();
        log("Individuate " + QString::number(counts.registrationsOf(year - 1)) +
            " registrazioni con Data Documento riferita all'anno precedente rispetto a quello da "
            "consolidare");
        log("Individuate " + QString::number(counts.registrationsOf(year)) +
            " registrazioni con Data Documento riferita all'anno da consolidare");
        log("Individuate " + QString::number(counts.registrationsOf(year + 1)) +
            " registrazioni con Data Documento riferita all'anno successivo rispetto a quello da "
            "consolidare");
    }

    /// The lists written by the archive, with the counts of their reading; nothing when the
    /// archive refused a row (the savepoint took back what was written).
    std::optional<RegistrationCounts> writeListsInArchive(const std::vector<CounterpartKind>& kinds) {
        RegistrationCounts counts;
        runs::UnitOfWork& unit = m_run.unit();
        unit.begin();
        try {
            for (const CounterpartKind& kind : kinds) {
                m_run.showStep(listStep(kind));
                // A single element makes forEachUnit run one unit, so the whole statement counts
                // as one step of progress.
                const std::vector<int> wholeList{1}; // one statement: the bar goes from 0 to 100
                m_run.forEachUnit(
                    wholeList, [&](int) { counts += writeListRows(m_context.transaction, m_window, kind); });
            }
        } catch (const firebird::Error& e) {
            // An error that means the run is stopping is rethrown untouched instead of rolling
            // back into the fallback path.
            if (runs::isRunStopping(e))
                throw;
            // Rolling back the savepoint removes whatever the first kind wrote before the second
            // failed, so the fallback starts from nothing.
            unit.rollback(e);
            return std::nullopt;
        }
        unit.commit();
        return counts;
    }

    /// The rows of a list written from the library, a few dozen per statement: a row the
    /// archive refuses is named in the log and stops the run.
    void insertRows(const CounterpartKind& kind, const std::vector<ListRow>& rows) {
        m_run.showStep(listStep(kind));
        logListPhase(kind);
        ChunkedInsert insert(m_context.transaction, archive::elcliforTable(),
                             [&](qsizetype row, const QString& statement, const firebird::Error& e) {
                                 const QString text = "Errore nell'elaborazione del " + kind.one + " " +
                                                      rows[size_t(row)].code;
                                 fail({text, statement, " "}, text, e);
                             });
        qint64 progressive = 0;
        m_run.forEachUnit(rows, [&](const ListRow& row) {
            // Progressives start at 1 for each kind and follow the order of rows.
            insert.add(row.storedValues(m_year, kind.type, ++progressive));
            m_outcome.operations += row.operations;
            m_outcome.varApOperations += row.varApOperations;
        });
        insert.flush();
    }

    static QString subject(const MergedCounterpart& m, const CounterpartKind& customers) {
        return m.type == customers.type ? "cliente" : "fornitore";
    }

    /// Logs the lines of a failure and stops the run with the user's text.
    [[noreturn]] void fail(const QStringList& lines, const QString& userMessage, const QString& technical) {
        for (const QString& line : lines)
            log(line);
        // The flag is set before throwing, so run() knows the failure's lines are already in the
        // log.
        m_failureLogged = true;
        // An empty technical text is replaced by the user message, so the stop always carries a
        // technical cause.
        throw runs::StopRun(userMessage, technical.isEmpty() ? userMessage : technical);
    }
    [[noreturn]] void fail(const QStringList& lines, const QString& userMessage, const firebird::Error& e) {
        fail(lines, userMessage, e.technical());
    }

    runs::Run& m_run;
    const runs::RunContext& m_context;
    const RegistrationWindow& m_window;
    QString m_year;
    ConsolidationOutcome& m_outcome;
    bool m_failureLogged = false;
};

ListConsolidation::ListConsolidation(const runs::RunContext& context, const RegistrationWindow& window,
                                     const ListParameters& parameters, ConsolidationScope scope)
    : m_context(context), m_window(window), m_customers(CounterpartKind::customers(parameters)),
      m_suppliers(CounterpartKind::suppliers(parameters)), m_scope(scope) {}

ConsolidationOutcome ListConsolidation::run() {
    ConsolidationOutcome outcome;
    // Only ConsolidationScope::Tutto includes customers. Any other scope processes suppliers alone
    // and writes zero customer totals.
    const bool withCustomers = m_scope == ConsolidationScope::Tutto;
    runs::Run run(m_context, {"consolidamento elenchi clienti fornitori", runs::CommitMode::OnceAtEnd,
                              QString(), "Errore interno durante il consolidamento"});
    // Phases needs the Run passed to the callback, so it is built inside execute. If the callback
    // never runs it stays empty, and run() treats that as an unlogged failure.
    std::optional<Phases> phases;
    const runs::RunOutcome result = run.execute([&](runs::Run& r) {
        phases.emplace(r, m_window, outcome);
        std::vector<CounterpartKind> kinds;
        if (withCustomers)
            kinds.push_back(m_customers);
        kinds.push_back(m_suppliers);
        phases->lists(kinds);

        const std::vector<MergedCounterpart> merged = phases->duplicates(m_customers, m_suppliers);
        // Without duplicates, phases 4 and 5 are skipped along with their step labels.
        if (!merged.empty()) {
            phases->deleteDuplicates(merged, m_customers);
            phases->reinsert(merged, m_customers);
        }
        phases->removeZeroRows(m_customers, m_suppliers);
        auto mergedOfType = [&](const CounterpartKind& kind) {
            return std::any_of(merged.begin(), merged.end(),
                               [&](const MergedCounterpart& m) { return m.type == kind.type; });
        };
        // A type is renumbered only when phase 3 merged rows of that type.
        if (withCustomers && mergedOfType(m_customers))
            phases->renumber(m_customers, "Consolidamento dei progressivi clienti(Fase 7 di 9)");
        if (mergedOfType(m_suppliers))
            phases->renumber(m_suppliers, "Consolidamento dei progressivi fornitori(Fase 8 di 9)");
        phases->totals(m_customers, m_suppliers, withCustomers);
    });
    // The status is cleared whether the run finished or stopped.
    m_context.progress.setStatus(QString()); // hides the phase and the progress bar
    outcome.stopped = result.stopped;
    outcome.stopMessage = result.stopMessage;
    // A stop that no phase logged, or one that came before Phases existed, gets a generic line
    // followed by a blank line.
    if (result.stopped && !(phases && phases->failureLogged())) {
        // A failure no phase foresaw (a lock held by another user, a lost connection).
        m_context.log.line("Elaborazione fallita: " + result.stopMessage);
        m_context.log.line(" ");
    }
    return outcome;
}

} // namespace brivalo::customer_supplier_list
