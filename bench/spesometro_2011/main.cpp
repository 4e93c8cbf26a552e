// brivalo-bench-spesometro_2011 [--size N] [--repeat R]
// A company archive holding one year of N journal registrations (with their lines,
// customers, suppliers, quadro BL subjects and fuel cards, document dates complete) is
// consolidated for the communication of operations above the threshold, as the window's
// "Elabora" does (every phase, the checks, the list of registrations to verify, one commit).
// The baseline computes the same per-registration sums of the same selection set-based,
// with two INSERT ... SELECT statements (residents and quadro BL) aggregating the journal
// lines per registration, and writes the same rows, in one transaction. Both run R times
// (default 3), alternating, each on a fresh copy of the archive; the medians are printed as
//   BENCH spesometro_2011 size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>
// On standard error: the rows each wrote (they must agree), when each line of the run's log
// was written, and the processor time of both (medians), which a busy machine disturbs less.

#include "ArchiveBooks.h"
#include "CompanyBooks.h"
#include "acquisition/AcquisitionLog.h"
#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "spesometro_2011/ConsolidamentoSpesometro.h"
#include "spesometro_2011/SpesometroSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace brivalo;

namespace {

const char* const kYear = "2024";

// The time at which each line of the run's log was written.
class TimedLog : public ui::LogSink {
public:
    void line(const QString& text) override {
        if (!text.trimmed().isEmpty())
            m_parts << QString("%1 a %2 s")
                           .arg(text.section(' ', 0, 2))
                           .arg(double(m_clock.nsecsElapsed()) / 1e9, 0, 'f', 2);
    }
    void start() {
        m_clock.start();
        m_parts.clear();
    }
    const QStringList& parts() const { return m_parts; }

private:
    QElapsedTimer m_clock;
    QStringList m_parts;
};

void setting(firebird::Attachment& db, const QString& name, const QString& value, bool memo = false) {
    firebird::Transaction tr(db);
    firebird::Statement remove(tr, "DELETE FROM TABX WHERE NOME=?");
    remove.bind(0, name);
    remove.execute();
    firebird::Statement insert(tr, QString("INSERT INTO TABX (CODICE, NOME, %1) VALUES "
                                           "(GEN_ID(CODICETABXCOUNTER, 1), ?, ?)")
                                       .arg(memo ? "MEMO" : "TESTO"));
    insert.bind(0, name);
    insert.bind(1, value);
    insert.execute();
    tr.commit();
}

// The set-based statement of one table: the registrations of the selection with the sums
// of their lines that count (each an indexed aggregate the server computes), the side's sign
// applied and the thresholds tested in the statement, inserted by the server.
QString baselineStatement(bool resident, const QStringList& blackList, spesometro_2011::BoundSql& sql) {
    const QString side = "(CASE WHEN P.CODICECLIENTE IS NOT NULL THEN 1 ELSE -1 END)";
    sql = spesometro_2011::BoundSql(
        resident
            ? "INSERT INTO ELRESFATT (ANNO,TIPO,PROGRESSIVO,DATA,CODICEFISCALE,PARTITAIVA,IMPORTO,IMPOSTA,"
              "PAGAMENTO,NFATTURA)"
            : "INSERT INTO ELESTFATT_BL (ANNO,TIPO,PROGRESSIVO,DATA,PARTITAIVAESTERA,IMPORTO,IMPOSTA,"
              "PAGAMENTO,NFATTURA)");
    sql.add(
        QString("SELECT '%1',TIPO,NREGISTRAZIONE,DATAREGISTRAZIONE,%2 IMPONIBILE,IMPOSTA,1,NDOCUMENTO FROM (")
            .arg(kYear, resident ? "CF,PI," : "PIESTERA,"));
    sql.add("SELECT CASE WHEN P.CODICECLIENTE IS NOT NULL THEN '1' ELSE '2' END AS TIPO,P.NREGISTRAZIONE,"
            "P.DATAREGISTRAZIONE,P.NDOCUMENTO,");
    if (resident)
        sql.add("CASE WHEN P.CODICECLIENTE IS NOT NULL THEN C.CF ELSE F.CF END AS CF,"
                "CASE WHEN P.CODICECLIENTE IS NOT NULL THEN C.PI ELSE F.PI END AS PI,");
    else
        sql.add("CASE WHEN P.CODICECLIENTE IS NOT NULL THEN C.PIESTERA ELSE F.PIESTERA END AS PIESTERA,");
    sql.add(side + "*" + spesometro_2011::sql::creditMinusDebit("IMPONIBILE", "P.CODICEINTERNO") +
            " AS IMPONIBILE,");
    sql.add(side + "*" + spesometro_2011::sql::creditMinusDebit("IMPOSTA", "P.CODICEINTERNO") +
            " AS IMPOSTA");
    sql.add(spesometro_2011::sql::journalJoins(false));
    if (resident) {
        sql.add("WHERE " + spesometro_2011::sql::namesACounterpart() + "AND");
        sql.add(spesometro_2011::sql::residentRegistration());
    } else {
        sql.add("WHERE");
        sql.add(spesometro_2011::sql::nonResidentRegistration(blackList, false));
    }
    sql.add("AND(P.NPROTOCOLLO IS NOT NULL)AND");
    sql.add(spesometro_2011::sql::registrationDates(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    sql.add("AND" + spesometro_2011::sql::customerNotMarked());
    sql.add("AND(COALESCE(P.IMPONIBILE,0)>=3000.01)");
    sql.add(") WHERE (IMPONIBILE>=3000.01)");
    return sql.text();
}

// Processor time of the whole process (the embedded archive engine's threads included):
// under a busy machine it shows the work done where the elapsed time shows the waiting too.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString count(firebird::Attachment& db, const QString& table) {
    firebird::Transaction tr(db);
    return text::valueToText(firebird::Statement(tr, "SELECT COUNT(*) FROM " + table).scalar());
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
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BRIVALO_KEEP_TEMP"));
    QDir(dir.path()).mkpath("host/Log");
    const QString model = dir.path() + "/modello.fdb";
    archive::CompanyArchiveBuilder().create(model);
    const QStringList blackList = {"SM", "CH", "MC"};
    {
        firebird::Attachment db;
        db.connect(model, {});
        demo::BooksOptions options;
        options.seed = 42;
        options.registrations = int(size);
        options.firstYear = 2024;
        options.years = 1;
        demo::CompanyBooks books(options);
        const demo::ArchiveBooksSummary written = demo::writeArchiveBooks(db, books, {{}, true});
        std::fprintf(stderr, "archivio: %lld registrazioni, %lld righe, %lld clienti, %lld fornitori\n",
                     static_cast<long long>(written.registrations), static_cast<long long>(written.lines),
                     static_cast<long long>(written.customers), static_cast<long long>(written.suppliers));
        for (const auto& [name, value] :
             std::vector<std::pair<QString, QString>>{{"ImportoSpesometro", "3000"},
                                                      {"NessunaSoglia", "0"},
                                                      {"AggregaGruppi", "0"},
                                                      {"SiglaFor2", "SC"}})
            setting(db, name, value);
        setting(db, "RifCliForBL", blackList.join(';'), true);
    }
    const QString binDir = text::hostPath(dir.path() + "/host") + "\\";

    std::vector<double> measured, baseline, measuredCpu, baselineCpu;
    QStringList parts;
    QString measuredRows, baselineRows;
    for (int round = 0; round < repeat; ++round) {
        const QString archive = dir.path() + QString("/consolidamento%1.fdb").arg(round);
        QFile::copy(model, archive);
        {
            firebird::Attachment db;
            db.connect(archive, {});
            firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
            transaction.start();
            const spesometro_2011::SpesometroSettings settings =
                spesometro_2011::SpesometroSettings::fromCompanySettings(transaction, text::hostPath(archive),
                                                                         binDir);
            ui::ScriptedUserInterface ui;
            TimedLog timed;
            acquisition::AcquisitionLog log(settings.logPath, &timed);
            ui::CollectingLog memo;
            ui::NoProgress progress;
            spesometro_2011::ConsolidamentoSpesometro engine(transaction, settings, ui, log, memo, progress);
            QElapsedTimer timer;
            timer.start();
            timed.start();
            const double cpu = processSeconds();
            const spesometro_2011::ConsolidationOutcome outcome = engine.Elabora(kYear, "31/12/2024");
            measured.push_back(double(timer.nsecsElapsed()) / 1e9);
            measuredCpu.push_back(processSeconds() - cpu);
            if (!outcome.committed) {
                std::fprintf(stderr, "consolidamento non riuscito: %s\n", qPrintable(ui.texts().join(" | ")));
                return 1;
            }
            parts = timed.parts();
            measuredRows = count(db, "ELRESFATT") + " residenti, " + count(db, "ELESTFATT_BL") + " quadro BL";
        }
        QFile::remove(archive);

        const QString copy = dir.path() + QString("/riferimento%1.fdb").arg(round);
        QFile::copy(model, copy);
        {
            firebird::Attachment db;
            db.connect(copy, {});
            QElapsedTimer timer;
            timer.start();
            const double cpu = processSeconds();
            firebird::Transaction tr(db);
            for (bool resident : {true, false}) {
                spesometro_2011::BoundSql sql;
                baselineStatement(resident, blackList, sql);
                sql.prepare(tr)->execute();
            }
            tr.commit();
            baseline.push_back(double(timer.nsecsElapsed()) / 1e9);
            baselineCpu.push_back(processSeconds() - cpu);
            baselineRows = count(db, "ELRESFATT") + " residenti, " + count(db, "ELESTFATT_BL") + " quadro BL";
        }
        QFile::remove(copy);
    }
    std::fprintf(stderr, "righe scritte: consolidamento %s; riferimento %s\n", qPrintable(measuredRows),
                 qPrintable(baselineRows));
    std::fprintf(stderr, "righe del log: %s\n", qPrintable(parts.join("; ")));
    std::fprintf(stderr, "tempo di processore: consolidamento %.3f s, riferimento %.3f s, rapporto %.2f\n",
                 median(measuredCpu), median(baselineCpu), median(measuredCpu) / median(baselineCpu));
    const double m = median(measured), b = median(baseline);
    std::printf("BENCH spesometro_2011 size=%lld measured_s=%.3f baseline_s=%.3f ratio=%.2f\n",
                static_cast<long long>(size), m, b, m / b);
    return 0;
}
