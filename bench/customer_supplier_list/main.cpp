// brivalo-bench-customer_supplier_list [--size N] [--repeat R] [--year Y] [--archive FILE]
// A demo company with N journal registrations (default 50,000) is acquired whole (and the
// registrations the demo leaves without a document date are dated), or an archive acquired
// by an earlier run is taken (--archive FILE; BRIVALO_KEEP_TEMP=1 keeps the run's folder), then:
//  - the consolidation of year Y (default 2024) into ELCLIFOR and ELCFTOT, all nine phases,
//    committed, against a baseline that computes the same per-counterpart sums (the ten
//    amounts of every customer and supplier) with one set-based SQL statement over the same
//    archive and fetches them;
//  - the writing of the year's "_ECF00.ecf" from its rows (records built from their layouts,
//    written under a temporary name, flushed to disk and renamed), against a baseline that
//    writes the same bytes with one buffered write, flushed to disk and renamed the same way;
//    each starts with nothing pending on the disk (sync), and they take turns going first.
// Each is run R times (default 3; the file, which takes a millisecond and depends on the
// disk's sync, at least 15 times), alternating with its baseline, each consolidation on a
// fresh copy of the acquired archive; the medians are printed as
//   BENCH customer_supplier_list_consolidation size=<N> measured_s=<s> baseline_s=<s> ratio=<m/b>
//   BENCH customer_supplier_list_file size=<N> measured_s=<s> baseline_s=<s> ratio=<m/b>
// On standard error: the rows consolidated, when each phase began, the processor times of
// the consolidation and its baseline, and the size of the file.

#include "DemoInstallation.h"
#include "acquisition/AcquisitionEngine.h"
#include "customer_supplier_list/ConsolidamentoElenchi.h"
#include "customer_supplier_list/EcfFile.h"
#include "customer_supplier_list/EsportazioneElenchi.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

using namespace brivalo;
using customer_supplier_list::ConsolidationScope;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

void report(const char* name, qint64 size, const std::vector<double>& measured,
            const std::vector<double>& baseline) {
    const double m = median(measured), b = median(baseline);
    std::printf("BENCH %s size=%lld measured_s=%.4f baseline_s=%.4f ratio=%.2f\n", name, size, m, b,
                b > 0 ? m / b : 0.0);
    std::fflush(stdout);
}

/// The per-counterpart amounts of the year in one statement: for customers and for suppliers,
/// the taxable amount and VAT of each classification, of the documents of the year and of the
/// tagged credit notes, signed by the side of the line. Values are the parameters :ANNO, :DAL,
/// :AL, :SIGLAC, :SIGLAF and :CAUSALE.
QString baselineSql() {
    auto part = [](const QString& type, const QString& codeColumn, const QString& table, const QString& adds,
                   const QString& sigla) {
        const QString tag = "(T.DESCRIZIONESUPPLEMENTARE LIKE '%*VAR AP*%')";
        const QString sign = "CASE P.DAREAVERE WHEN '" + adds + "' THEN 1 WHEN '" +
                             (adds == "A" ? QString("D") : QString("A")) + "' THEN -1 END";
        QStringList sums;
        for (const bool tagged : {false, true})
            for (const auto& [classification, column] :
                 std::vector<std::pair<QString, QString>>{{"IVA NORMALE", "IMPONIBILE"},
                                                          {"IVA NORMALE", "IMPOSTA"},
                                                          {"NON IMPONIB", "IMPONIBILE"},
                                                          {"ESENTE", "IMPONIBILE"},
                                                          {"IVA NON ESP", "IMPONIBILE"}})
                sums << "SUM(CASE WHEN " + QString(tagged ? "" : "NOT ") + "COALESCE(" + tag +
                            ", FALSE) AND I.CLASSIFICAZIONE='" + classification + "' THEN (" + sign + ")*P." +
                            column + " END)";
        return "SELECT '" + type + "', T." + codeColumn + ", " + sums.join(", ") +
               " FROM PNOTA T JOIN PNOTAMOV P ON (P.CODICEREGISTRAZIONE=T.CODICEINTERNO)"
               " LEFT JOIN CODIVA I ON (P.CODICEIVA=I.CODICE)"
               " LEFT JOIN " +
               table + " K ON (T." + codeColumn +
               "=K.CODICE)"
               " WHERE ((T.FLAGCLIFOR='0') OR (T.FLAGCLIFOR IS NULL)) AND (T." +
               codeColumn +
               " IS NOT NULL)"
               " AND (T.NPROTOCOLLO<>'0') AND (EXTRACT(YEAR FROM T.DATADOCUMENTO)=:ANNO)"
               " AND (T.DATAREGISTRAZIONE>=:DAL) AND (T.DATAREGISTRAZIONE<=:AL)"
               " AND (P.CODICEIVA<>'0') AND (K.CODICEPAESE=:" +
               sigla +
               ")"
               " AND ((T.CAUSALE IS NULL) OR (T.CAUSALE<>:CAUSALE))"
               " GROUP BY T." +
               codeColumn;
    };
    return part("C", "CODICECLIENTE", "CLIENTI", "A", "SIGLAC") + " UNION ALL " +
           part("F", "CODICEFORNITORE", "FORNITO", "D", "SIGLAF");
}

/// Notes when each phase of the run began.
class PhaseTimes : public ui::ProgressSink {
public:
    void setRange(qint64) override {}
    void setValue(qint64) override {}
    void setStatus(const QString& text) override {
        m_parts << QString("%1 da %2 s (cpu %3 s)")
                       .arg(text.isEmpty() ? "fine" : text)
                       .arg(seconds(m_clock), 0, 'f', 3)
                       .arg(double(std::clock() - m_cpu) / CLOCKS_PER_SEC, 0, 'f', 3);
    }
    void start() {
        m_clock.start();
        m_cpu = std::clock();
        m_parts.clear();
    }
    const QStringList& parts() const { return m_parts; }

private:
    QElapsedTimer m_clock;
    std::clock_t m_cpu = 0;
    QStringList m_parts;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Acquires the whole journal of the demo company into its archive, as "Acquisisci Tutto".
bool acquire(const QString& archive, const QString& working, const QString& binDir) {
    const paradox::ParadoxTable journal = paradox::ParadoxTable::open(working + "/PNOTA", "PNOTA.DB");
    const QString from = text::valueToText(journal.minimum("DataRegistrazione"));
    const QString to = text::valueToText(journal.maximum("DataRegistrazione"));
    firebird::Attachment db;
    db.connect(archive, {});
    firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
    const auto parameters = acquisition::AcquisitionParameters::fromCompanySettings(
        transaction, text::hostPath(archive), text::hostPath(working) + "\\", binDir);
    ui::ScriptedUserInterface ui;
    acquisition::AcquisitionLog log{QString()};
    ui::NoProgress progress;
    acquisition::AcquisitionEngine engine(transaction, parameters, ui, log, progress);
    engine.AggiornaCampoCambio();
    const acquisition::ActionOutcome outcome = engine.AcquisisciTutto(from, to, {});
    return outcome.ran && !outcome.stopped();
}

/// A demo company of `size` registrations acquired whole into `acquired`; the registrations the
/// demo leaves without a document date on purpose are dated (the consolidation refuses them),
/// and the old versions of the updated rows are collected, so that no measured read pays for it.
bool prepareArchive(const QString& folder, qint64 size, const QString& acquired) {
    demo::DemoOptions options;
    options.output = folder + "/demo";
    options.registrations = int(size);
    options.companies = 1;
    const demo::DemoSummary demo = demo::DemoInstallation::create(options);
    if (!acquire(demo.archives.first(), demo.workingFolders.first(), text::hostPath(demo.hostFolder) + "\\"))
        return false;
    {
        firebird::Attachment db;
        db.connect(demo.archives.first(), {});
        firebird::Transaction tr(db);
        firebird::Statement(tr,
                            "UPDATE PNOTA SET DATADOCUMENTO=DATAREGISTRAZIONE WHERE DATADOCUMENTO IS NULL")
            .execute();
        tr.commit();
        firebird::Transaction sweep(db);
        firebird::Statement(sweep, "SELECT COUNT(*) FROM PNOTA").scalar();
        sweep.commit();
    }
    return QFile::copy(demo.archives.first(), acquired);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 50000;
    int repeat = 3;
    int year = 2024;
    QString reuse; // an archive acquired by an earlier run (BRIVALO_KEEP_TEMP keeps it)
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString(argv[i]) == "--size")
            size = QString(argv[i + 1]).toLongLong();
        if (QString(argv[i]) == "--repeat")
            repeat = std::max(1, QString(argv[i + 1]).toInt());
        if (QString(argv[i]) == "--year")
            year = QString(argv[i + 1]).toInt();
        if (QString(argv[i]) == "--archive")
            reuse = QString(argv[i + 1]);
    }
    text::applyHostFormat();

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BRIVALO_KEEP_TEMP"));
    const QString acquired = dir.path() + "/acquisito.fdb";
    const QString binDir = text::hostPath(dir.path()) + "\\";
    QDir(dir.path()).mkpath("Log");
    if (!reuse.isEmpty()) {
        QFile::copy(reuse, acquired);
    } else if (!prepareArchive(dir.path(), size, acquired)) {
        std::fprintf(stderr, "customer_supplier_list: the acquisition failed\n");
        return 1;
    }
    const QString yearText = QString::number(year);

    // ---- the consolidation --------------------------------------------------------------
    std::vector<double> measured, baseline, measuredCpu, baselineCpu;
    customer_supplier_list::EcfContent content;
    for (int round = 0; round < repeat; ++round) {
        const QString archive = dir.path() + QString("/consolidamento%1.fdb").arg(round);
        QFile::copy(acquired, archive);
        firebird::Attachment db;
        db.connect(archive, {});
        firebird::Transaction settings(db);
        const auto parameters = customer_supplier_list::ListParameters::fromCompanySettings(
            settings, text::hostPath(archive), binDir);
        settings.commit();

        {
            firebird::Transaction read(db);
            QElapsedTimer timer;
            timer.start();
            const std::clock_t cpu = std::clock();
            firebird::Statement sums(read, baselineSql());
            sums.bind("ANNO", year);
            sums.bind("DAL", QDate(year, 1, 1));
            sums.bind("AL", QDate(year, 12, 31));
            sums.bind("SIGLAC", parameters.siglaCli);
            sums.bind("SIGLAF", parameters.siglaFor);
            sums.bind("CAUSALE", parameters.causale1);
            sums.execute();
            qint64 rows = 0;
            while (sums.next())
                ++rows;
            sums.closeCursor();
            baseline.push_back(seconds(timer));
            baselineCpu.push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
            if (round == 0)
                std::fprintf(stderr, "baseline: %lld counterparts with sums (cpu %.3f s)\n", rows,
                             double(std::clock() - cpu) / CLOCKS_PER_SEC);
        }
        {
            firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
            ui::ScriptedUserInterface ui;
            acquisition::AcquisitionLog log(parameters.logConsolidamenti);
            PhaseTimes progress;
            customer_supplier_list::ConsolidamentoElenchi engine(transaction, parameters, ui, log, progress);
            QElapsedTimer timer;
            timer.start();
            progress.start();
            const std::clock_t cpu = std::clock();
            const auto result = engine.Elabora(yearText, "31/12/" + yearText, ConsolidationScope::Tutto);
            measured.push_back(seconds(timer));
            measuredCpu.push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
            if (!result.completed()) {
                std::fprintf(stderr, "customer_supplier_list: the consolidation failed: %s\n",
                             qPrintable(ui.texts().join(" | ")));
                return 1;
            }
            if (round == 0) {
                firebird::Transaction read(db);
                content = customer_supplier_list::EcfContent::read(
                    read, yearText,
                    customer_supplier_list::ExportParameters::fromCompanySettings(read, {}).declarant);
                std::fprintf(stderr,
                             "consolidation: %zu customers and %zu suppliers, %lld + %lld operations\n",
                             content.customers.size(), content.suppliers.size(), result.run.operations,
                             result.run.varApOperations);
                std::fprintf(stderr, "phases: %s\n", qPrintable(progress.parts().join("; ")));
            }
        }
        db.disconnect();
        QFile::remove(archive);
    }
    // The process's processor time (the embedded engine works in it) tells the work apart from
    // the waits for the disk and for the processor, which other processes share.
    std::fprintf(stderr, "consolidation: processor time %.3f s against %.3f s\n", median(measuredCpu),
                 median(baselineCpu));
    report("customer_supplier_list_consolidation", size, measured, baseline);

    // ---- the file -----------------------------------------------------------------------
    const QString folder = dir.path() + "/export";
    QDir().mkpath(folder);
    std::vector<double> written, plain, writtenCpu, plainCpu;
    // The bytes of the baseline come from a first, unmeasured file.
    QByteArray bytes;
    {
        files::OutputFile file(folder, "ELENCO_ECF00.ecf");
        customer_supplier_list::writeEcfFile(file, content);
        file.commit();
        bytes = readAll(file.path());
    }
    auto measure = [&](const QString& name, const std::function<void(files::OutputFile&)>& fill,
                       std::vector<double>& times, std::vector<double>& cpuTimes) {
        // A flush to disk commits whatever the file system has pending: what the consolidation
        // or the other side left must not be paid by the file measured next.
        ::sync();
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        files::OutputFile file(folder, name);
        fill(file);
        file.commit();
        times.push_back(seconds(timer));
        cpuTimes.push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
    };
    for (int round = 0; round < std::max(repeat, 15); ++round) {
        auto records = [&] {
            measure(
                "ELENCO_ECF00.ecf",
                [&](files::OutputFile& file) { customer_supplier_list::writeEcfFile(file, content); },
                written, writtenCpu);
        };
        auto oneWrite = [&] {
            measure(
                "COPIA_ECF00.ecf", [&](files::OutputFile& file) { file.write(bytes); }, plain, plainCpu);
        };
        // Alternating which goes first, so that neither always follows the other's disk work.
        if (round % 2 == 0) {
            records();
            oneWrite();
        } else {
            oneWrite();
            records();
        }
    }
    std::fprintf(stderr, "file: %lld bytes, %lld records; processor time %.4f s against %.4f s\n",
                 qint64(bytes.size()), qint64(bytes.size() / 1800), median(writtenCpu), median(plainCpu));
    report("customer_supplier_list_file", size, written, plain);
    return 0;
}
