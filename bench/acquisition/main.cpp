// brivalo-bench-acquisition [--size N] [--repeat R]
// A demo company with N journal registrations (and their lines, customers and suppliers)
// is acquired whole, as "Acquisisci Tutto" does: journal, then customers, then suppliers,
// each registration under its own savepoint, commits in batches. The baseline inserts the
// very rows the acquisition wrote (read back from its archive) into a copy of the same
// empty archive with prepared statements in one transaction. Both keep the forced writes
// Firebird gives a new database. Each is run R times (default 3), alternating, each time on
// a fresh copy of the empty archive; the medians are printed as
//   BENCH acquisition size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>
// On standard error: what was acquired, when each part of the run began, and the resident
// memory before and during the run (it stays flat as N grows: one week of the host's
// journal is read at a time and the archive lookups hold one date's numbers).

#include "DemoInstallation.h"
#include "acquisition/AcquisitionEngine.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace brivalo;

namespace {

struct TableRows {
    const archive::TableDefinition* table;
    std::vector<QVariantList> rows;
};

// The rows of an archive table in the column order of its INSERT.
TableRows readRows(firebird::Transaction& tr, const archive::TableDefinition& table) {
    QStringList columns;
    for (const auto& c : table.columns)
        columns << c.name;
    firebird::Statement select(tr, "SELECT " + columns.join(",") + " FROM " + table.name);
    select.execute();
    TableRows result{&table, {}};
    while (select.next()) {
        QVariantList row;
        for (int i = 0; i < select.columnCount(); ++i)
            row << select.value(i);
        result.rows.push_back(std::move(row));
    }
    select.closeCursor();
    return result;
}

// The resident memory of the process now, in MB.
double residentMb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

// Follows a run: the largest resident memory seen as it advances, and when each part began.
class WatchedProgress : public ui::ProgressSink {
public:
    void setRange(qint64) override {}
    void setValue(qint64) override { m_peak = std::max(m_peak, residentMb()); }
    void setStatus(const QString& text) override {
        m_peak = std::max(m_peak, residentMb());
        if (!text.isEmpty())
            m_parts << QString("%1 da %2 s").arg(text).arg(double(m_clock.nsecsElapsed()) / 1e9, 0, 'f', 2);
    }
    void start() {
        m_clock.start();
        m_parts.clear();
        m_peak = residentMb();
    }
    double peak() const { return m_peak; }
    const QStringList& parts() const { return m_parts; }

private:
    QElapsedTimer m_clock;
    double m_peak = 0;
    QStringList m_parts;
};

bool forcedWrites(firebird::Attachment& db) {
    firebird::Transaction tr(db);
    return firebird::Statement(tr, "SELECT MON$FORCED_WRITES FROM MON$DATABASE").scalar().toInt() == 1;
}

// Brings CAMBIO to the type the acquisition writes into, as the window does when it opens.
void upgradeCambio(firebird::Attachment& db, const acquisition::AcquisitionParameters& parameters) {
    firebird::Transaction tr(db, firebird::TransactionParameters::concurrencyNoWait());
    ui::ScriptedUserInterface quiet;
    acquisition::AcquisitionLog noLog{QString()};
    ui::NoProgress none;
    acquisition::AcquisitionEngine(tr, parameters, quiet, noLog, none).AggiornaCampoCambio();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 50000;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString(argv[i]) == "--size")
            size = QString(argv[i + 1]).toLongLong();
        if (QString(argv[i]) == "--repeat")
            repeat = std::max(1, QString(argv[i + 1]).toInt());
    }
    text::applyHostFormat();

    QTemporaryDir dir;
    demo::DemoOptions options;
    options.output = dir.path() + "/demo";
    options.registrations = int(size);
    options.companies = 1;
    const demo::DemoSummary demo = demo::DemoInstallation::create(options);
    const QString emptyArchive = dir.path() + "/vuoto.fdb";
    QFile::copy(demo.archives.first(), emptyArchive); // before anything is written
    const QString working = demo.workingFolders.first();
    const QString binDir = text::hostPath(demo.hostFolder) + "\\";

    // The period of the whole journal.
    const paradox::ParadoxTable journal = paradox::ParadoxTable::open(working + "/PNOTA", "PNOTA.DB");
    const QString from = text::valueToText(journal.minimum("DataRegistrazione"));
    const QString to = text::valueToText(journal.maximum("DataRegistrazione"));

    std::vector<double> measured, baseline;
    std::vector<TableRows> tables;
    qint64 acquired = 0;
    double memoryBefore = 0, memoryPeak = 0;
    QStringList parts;
    bool forced = false, baselineForced = false;
    for (int round = 0; round < repeat; ++round) {
        const QString archive = dir.path() + QString("/acquisizione%1.fdb").arg(round);
        QFile::copy(emptyArchive, archive);
        {
            firebird::Attachment db;
            db.connect(archive, {});
            firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
            const acquisition::AcquisitionParameters parameters =
                acquisition::AcquisitionParameters::fromCompanySettings(
                    transaction, text::hostPath(archive), text::hostPath(working) + "\\", binDir);
            upgradeCambio(db, parameters);
            forced = forcedWrites(db);
            ui::ScriptedUserInterface ui;
            acquisition::AcquisitionLog log(parameters.logAcquisizioni);
            WatchedProgress progress;
            acquisition::AcquisitionEngine engine(transaction, parameters, ui, log, progress);
            const double before = residentMb();
            QElapsedTimer timer;
            timer.start();
            progress.start();
            const acquisition::ActionOutcome outcome = engine.AcquisisciTutto(from, to, {});
            measured.push_back(double(timer.nsecsElapsed()) / 1e9);
            if (!outcome.ran || outcome.hasFailures()) {
                std::fprintf(stderr, "acquisition: the run failed: %s\n", qPrintable(ui.texts().join(" | ")));
                return 1;
            }
            if (round == 0) {
                acquired = outcome.journal->acquired;
                memoryBefore = before;
                memoryPeak = progress.peak();
                parts = progress.parts();
                firebird::Transaction read(db);
                for (const auto* t : {&archive::pnotaTable(), &archive::pnotamovTable(),
                                      &archive::clientiTable(), &archive::fornitoTable()})
                    tables.push_back(readRows(read, *t));
            }
        }
        QFile::remove(archive);

        // The baseline: the same rows, prepared INSERTs, one transaction, on a fresh copy.
        const QString copy = dir.path() + QString("/riferimento%1.fdb").arg(round);
        QFile::copy(emptyArchive, copy);
        {
            firebird::Attachment db;
            db.connect(copy, {});
            firebird::Transaction settings(db);
            upgradeCambio(db, acquisition::AcquisitionParameters::fromCompanySettings(settings, {}, {}, {}));
            settings.commit();
            baselineForced = forcedWrites(db);
            QElapsedTimer timer;
            timer.start();
            firebird::Transaction tr(db);
            for (const TableRows& t : tables) {
                firebird::Statement insert(tr, t.table->insertSql());
                for (const QVariantList& row : t.rows) {
                    for (int i = 0; i < row.size(); ++i)
                        insert.bind(i, row[i]);
                    insert.execute();
                }
            }
            tr.commit();
            baseline.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        QFile::remove(copy);
    }

    const double m = median(measured), b = median(baseline);
    std::printf("BENCH acquisition size=%lld measured_s=%.3f baseline_s=%.3f ratio=%.2f\n", size, m, b,
                m / b);
    std::fflush(stdout);
    QStringList rounds;
    for (size_t i = 0; i < measured.size(); ++i)
        rounds << QString("%1/%2").arg(measured[i], 0, 'f', 2).arg(baseline[i], 0, 'f', 2);
    std::fprintf(
        stderr,
        "acquisition: %lld registrations, %zu lines, %zu customers, %zu suppliers acquired (%s); rounds "
        "measured/baseline s: %s; resident memory %.0f MB before the run, at most %.0f MB during it; "
        "forced writes %s (baseline %s)\n",
        acquired, tables[1].rows.size(), tables[2].rows.size(), tables[3].rows.size(),
        qPrintable(parts.join(", ")), qPrintable(rounds.join(" ")), memoryBefore, memoryPeak,
        forced ? "on" : "off", baselineForced ? "on" : "off");
    return 0;
}
