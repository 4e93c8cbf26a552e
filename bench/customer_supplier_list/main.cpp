// brivalo-bench-customer_supplier_list [--size N] [--repeat R] [--year Y]
// A demo company with N journal registrations (default 50,000) is acquired whole, then:
//  - the consolidation of year Y (default 2024) into ELCLIFOR and ELCFTOT, all nine phases,
//    committed, against a baseline that computes the same per-counterpart sums (the ten
//    amounts of every customer and supplier) with one set-based SQL statement over the same
//    archive and fetches them;
//  - the writing of the year's "_ECF00.ecf" from its rows (records built from their layouts,
//    written under a temporary name, flushed to disk and renamed), against a baseline that
//    writes the same bytes with one buffered write, flushed to disk and renamed the same way.
// Each is run R times (default 3), alternating with its baseline, each consolidation on a
// fresh copy of the acquired archive; the medians are printed as
//   BENCH customer_supplier_list_consolidation size=<N> measured_s=<s> baseline_s=<s> ratio=<m/b>
//   BENCH customer_supplier_list_file size=<N> measured_s=<s> baseline_s=<s> ratio=<m/b>
// On standard error: the rows consolidated and the size of the file.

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 50000;
    int repeat = 3;
    int year = 2024;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString(argv[i]) == "--size")
            size = QString(argv[i + 1]).toLongLong();
        if (QString(argv[i]) == "--repeat")
            repeat = std::max(1, QString(argv[i + 1]).toInt());
        if (QString(argv[i]) == "--year")
            year = QString(argv[i + 1]).toInt();
    }
    text::applyHostFormat();

    QTemporaryDir dir;
    demo::DemoOptions options;
    options.output = dir.path() + "/demo";
    options.registrations = int(size);
    options.companies = 1;
    const demo::DemoSummary demo = demo::DemoInstallation::create(options);
    const QString binDir = text::hostPath(demo.hostFolder) + "\\";
    if (!acquire(demo.archives.first(), demo.workingFolders.first(), binDir)) {
        std::fprintf(stderr, "customer_supplier_list: the acquisition failed\n");
        return 1;
    }
    const QString acquired = dir.path() + "/acquisito.fdb";
    QFile::copy(demo.archives.first(), acquired);
    const QString yearText = QString::number(year);

    // ---- the consolidation --------------------------------------------------------------
    std::vector<double> measured, baseline;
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
            if (round == 0)
                std::fprintf(stderr, "baseline: %lld counterparts with sums\n", rows);
        }
        {
            firebird::Transaction transaction(db, firebird::TransactionParameters::concurrencyNoWait());
            ui::ScriptedUserInterface ui;
            acquisition::AcquisitionLog log(parameters.logConsolidamenti);
            ui::NoProgress progress;
            customer_supplier_list::ConsolidamentoElenchi engine(transaction, parameters, ui, log, progress);
            QElapsedTimer timer;
            timer.start();
            const auto result = engine.Elabora(yearText, "31/12/" + yearText, ConsolidationScope::Tutto);
            measured.push_back(seconds(timer));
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
            }
        }
        db.disconnect();
        QFile::remove(archive);
    }
    report("customer_supplier_list_consolidation", size, measured, baseline);

    // ---- the file -----------------------------------------------------------------------
    const QString folder = dir.path() + "/export";
    QDir().mkpath(folder);
    std::vector<double> written, plain;
    QByteArray bytes;
    for (int round = 0; round < repeat; ++round) {
        {
            QElapsedTimer timer;
            timer.start();
            files::OutputFile file(folder, "ELENCO_ECF00.ecf");
            customer_supplier_list::writeEcfFile(file, content);
            file.commit();
            written.push_back(seconds(timer));
        }
        if (bytes.isEmpty())
            bytes = readAll(folder + "/ELENCO_ECF00.ecf");
        {
            QElapsedTimer timer;
            timer.start();
            QFile file(folder + "/COPIA_ECF00.ecf.tmp");
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
                ::fsync(file.handle()) != 0)
                return 1;
            file.close();
            QFile::remove(folder + "/COPIA_ECF00.ecf");
            QFile::rename(folder + "/COPIA_ECF00.ecf.tmp", folder + "/COPIA_ECF00.ecf");
            plain.push_back(seconds(timer));
        }
    }
    std::fprintf(stderr, "file: %lld bytes, %lld records\n", qint64(bytes.size()),
                 qint64(bytes.size() / 1800));
    report("customer_supplier_list_file", size, written, plain);
    return 0;
}
