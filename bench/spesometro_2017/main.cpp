// brivalo-bench-spesometro_2017 [--size N]
// Builds an archive with a year of N registrations (default 50,000: sales to customers and
// purchases from suppliers, each with its counterpart line, one or two VAT lines and a VAT
// line; 2,000 customers, companies, persons with and without names and foreign subjects;
// 1,250 suppliers; eleven VAT codes, one of them with a zero rate and no nature but on no
// line, so the check also asks which unclassified codes are used), then measures in the
// same run:
//   spesometro_2017_check: the selection and the eight phases of the data check over the
//             year (DataCheck::run), against a set-based statement that selects the same
//             registrations with their customers' and suppliers' fiscal fields and names
//             and reads every row;
//   spesometro_2017_subjects: the subject list of the year (SubjectList::load), against
//             the same baseline.
// Each is run five times after a warm-up, alternating with its baseline; the best times are
// printed as
//   BENCH <name> size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>

#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "spesometro_2017/DataCheck.h"
#include "spesometro_2017/SubjectList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace brivalo;
using namespace brivalo::spesometro2017;

namespace {

constexpr int kRepetitions = 5;
constexpr int kCustomers = 2000;
constexpr int kSuppliers = 1250;
const PeriodDays kYear{{2024, 1, 1}, {2024, 12, 31}};

class NoViews : public ToolViews {
public:
    void showProgress(const QString&) override {}
    void setProgressStep(const QString&) override {}
    void hideProgress() override {}
    void showSummary(const QStringList&) override {}
    bool showMultipleInstances(const QStringList&, bool) override { return false; }
};

void run(firebird::Statement& statement, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values[i]);
    statement.execute();
}

QString code(char prefix, int number) {
    return QString("%1%2").arg(prefix).arg(number, 5, 10, QChar('0'));
}

void fillArchive(const QString& path, int registrations) {
    archive::CompanyArchiveBuilder().create(path);
    // Page writes need not reach the disk one by one while the benchmark fills the tables.
    QProcess::execute("gfix", {"-write", "async", path});
    firebird::Attachment db;
    db.connect(path, {});
    firebird::Transaction tr(db);
    std::mt19937 random(2017);

    firebird::Statement vat(tr, "INSERT INTO CODIVA (CODICE, ALIQUOTA, CLASSSP2017) VALUES (?, ?, ?)");
    const std::tuple<const char*, int, const char*> codes[] = {
        {"22", 22, nullptr},   {"10", 10, nullptr},  {"4", 4, nullptr}, {"5", 5, nullptr},
        {"E10", 0, "N4"},      {"N8", 0, "N3"},      {"N41", 0, "N3"},  {"FC15", 0, "N1"},
        {"RC22", 22, nullptr}, {"22I", 22, nullptr}, {"X0", 0, nullptr}};
    for (const auto& [c, rate, nature] : codes)
        run(vat, {c, rate, nature ? QVariant(nature) : QVariant()});

    firebird::Statement customer(tr,
                                 "INSERT INTO CLIENTI (CODICE, RAGSOC, PI, CF, PIESTERA, PFCOGNOME, PFNOME) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= kCustomers; ++i) {
        const int kind = int(random() % 10);
        const QString pi = QString::number(10000000000LL + i);
        const QString person = QString("RSSMRA80A%1H501U").arg(i % 100, 2, 10, QChar('0'));
        if (kind < 6)
            run(customer, {code('C', i), "CLIENTE SRL " + QString::number(i), pi, pi, {}, {}, {}});
        else if (kind < 9)
            run(customer, {code('C', i),
                           "ROSSI MARIO",
                           {},
                           person + QString::number(i),
                           {},
                           kind < 8 ? QVariant("ROSSI") : QVariant(),
                           kind < 8 ? QVariant("MARIO") : QVariant()});
        else
            run(customer,
                {code('C', i), "FOREIGN GMBH", {}, {}, "DE" + QString::number(100000000 + i), {}, {}});
    }
    firebird::Statement supplier(tr, "INSERT INTO FORNITO (CODICE, RAGSOC, PI, CF) VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= kSuppliers; ++i) {
        const QString pi = QString::number(20000000000LL + i);
        run(supplier, {code('F', i), "FORNITORE SPA " + QString::number(i), pi, pi});
    }

    firebird::Statement header(
        tr, "INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE, CAUSALE, "
            "TIPOREGISTROIVA, NREGISTROIVA, NPROTOCOLLO, CODICECLIENTE, CODICEFORNITORE, "
            "DESCRIZIONESUPPLEMENTARE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    firebird::Statement line(
        tr, "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, "
            "CODICEIVA, IMPOSTA) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const char* const vatCodes[] = {"22", "22", "22", "10", "4", "E10", "N8", "FC15"};
    for (int i = 1; i <= registrations; ++i) {
        const QString internal = QString::number(i);
        const bool sale = random() % 100 < 55;
        const QDate date = kYear.first.addDays(int(qint64(i - 1) * 365 / registrations));
        run(header,
            {internal, date, internal, sale ? "FV" : "FA", sale ? "V" : "A", "1", internal,
             sale ? QVariant(code('C', int(random() % kCustomers) + 1)) : QVariant(),
             sale ? QVariant() : QVariant(code('F', int(random() % kSuppliers) + 1)), "Fattura " + internal});
        const int vatLines = random() % 4 == 0 ? 2 : 1;
        run(line, {internal, "1", sale ? "0201000" : "0301000", sale ? "D" : "A", {}, {}, {}});
        for (int l = 0; l < vatLines; ++l) {
            const qint64 cents = qint64(random() % 1000000) + 100;
            run(line, {internal, QString::number(2 + l), sale ? "0501001" : "0601001", sale ? "A" : "D",
                       QVariant::fromValue(text::Decimal(cents, 2)), vatCodes[random() % 8],
                       QVariant::fromValue(text::Decimal(cents * 22 / 100, 2))});
        }
        run(line, {internal, QString::number(2 + vatLines), "0401001", sale ? "A" : "D", {}, {}, {}});
    }
    tr.commit();
}

// The same registrations with their counterparts, every value read.
qint64 baseline(firebird::Transaction& tr, const RegistrationSelection& selection) {
    auto statement =
        selection
            .select("PNOTA.CODICEINTERNO, PNOTA.CODICECLIENTE, PNOTA.CODICEFORNITORE, CLIENTI.CF, "
                    "CLIENTI.PI, CLIENTI.PIESTERA, CLIENTI.RAGSOC, CLIENTI.PFCOGNOME, CLIENTI.PFNOME, "
                    "FORNITO.CF, FORNITO.PI, FORNITO.PIESTERA, FORNITO.RAGSOC, FORNITO.PFCOGNOME, "
                    "FORNITO.PFNOME")
            .prepare(tr);
    statement->execute();
    qint64 rows = 0;
    std::vector<QVariant> row;
    while (statement->next()) {
        row.clear();
        for (int c = 0; c < statement->columnCount(); ++c)
            row.push_back(statement->value(c));
        ++rows;
    }
    return rows;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void report(const char* name, qint64 size, double measured, double base) {
    std::printf("BENCH %s size=%lld measured_s=%.6f baseline_s=%.6f ratio=%.3f\n", name,
                static_cast<long long>(size), measured, base, base > 0 ? measured / base : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int size = 50000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf("--size");
    if (at >= 0 && at + 1 < args.size())
        size = args[at + 1].toInt();
    text::applyHostFormat();

    QTemporaryDir dir;
    const QString path = dir.path() + "/archivio.fdb";
    const double fill = seconds([&] { fillArchive(path, size); });
    std::fprintf(stderr, "archive filled with %d registrations in %.1f s\n", size, fill);

    firebird::Attachment db;
    db.connect(path, {});
    firebird::Transaction tr(db, firebird::TransactionParameters::concurrencyNoWait());
    const ExportSettings settings;
    const RegistrationSelection selection(settings, kYear);
    NoViews views;

    std::vector<double> check, subjects, base;
    CheckResult result;
    size_t subjectCount = 0;
    for (int i = 0; i <= kRepetitions; ++i) {
        qint64 rows = 0;
        const double b = seconds([&] { rows = baseline(tr, selection); });
        const double c = seconds([&] { result = DataCheck(tr, settings, views).run(kYear); });
        const double s = seconds([&] { subjectCount = SubjectList::load(tr, selection, false).size(); });
        if (rows != size)
            std::fprintf(stderr, "the baseline read %lld rows\n", static_cast<long long>(rows));
        if (i > 0) { // the first round warms the caches
            base.push_back(b);
            check.push_back(c);
            subjects.push_back(s);
        }
    }
    std::fprintf(stderr, "check: %s, %lld summary lines; %zu subjects\n",
                 result.mayExport ? "passed" : "refused", static_cast<long long>(result.summary.size()),
                 subjectCount);
    report("spesometro_2017_check", size, best(check), best(base));
    report("spesometro_2017_subjects", size, best(subjects), best(base));
    return 0;
}
