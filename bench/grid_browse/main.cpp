// brivalo-bench-grid_browse [--size N]
// Fills the journal PNOTA of a new archive with N registrations (one prepared INSERT in one
// transaction), then measures in the same run, on the offscreen platform:
//   grid_browse_open: opening the journal browse window (TPNotaForm: its transaction, grid
//             settings and layout, ordering by the primary key, the window shown with the
//             first page of rows in its grid)
//             against a plain prepared query that fetches the same first page with the
//             same ORDER BY;
//   grid_browse_sort: a double click on the title of DATAREGISTRAZIONE (layout saved, query
//             reopened sorted, first page shown) against the same ORDER BY query run bare.
//   grid_browse_open_painted: the same opening until the first page has been painted once.
// Each is run nine times after a warm-up, alternating with its baseline; the best times are
// printed as
//   BENCH <name> size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>

#include "archive/CompanyArchiveBuilder.h"
#include "archive/tables/AcquiredTables.h"
#include "archive_forms/ArchiveBrowseForms.h"
#include "environment/TTabXForm.h"
#include "grid/PagedResult.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace brivalo;

namespace {

constexpr int kRepetitions = 9;
constexpr int kPage = 100;

void createArchive(const QString& path, qint64 rows) {
    {
        firebird::Attachment db;
        db.create(path, {});
    }
    // Page writes need not reach the disk one by one while the benchmark fills the table.
    QProcess::execute("gfix", {"-write", "async", path});
    firebird::Attachment db;
    db.connect(path, {});
    archive::CompanyArchiveOptions options;
    options.tables = QStringList{"PNOTA"};
    options.indexes = false;
    options.primaryKeys = true;
    archive::CompanyArchiveBuilder(options).addTo(db);
    const archive::TableDefinition& pnota = archive::pnotaTable();

    firebird::Transaction tr(db);
    firebird::Statement insert(tr, pnota.insertSql());
    std::mt19937 random(7);
    const QString descriptions[] = {"FATTURA DI VENDITA", "ACQUISTO MERCI", "NOTA DI CREDITO *VAR AP*",
                                    "PAGAMENTO FORNITORE", "SPESE BANCARIE L´ISTITUTO"};
    for (qint64 i = 0; i < rows; ++i) {
        const QDate date = QDate(2018, 1, 1).addDays(int(random() % 2500));
        const bool sale = random() % 2;
        const qint64 taxable = qint64(random() % 10000000);
        const QVariantList values = {
            date,
            QString::number(i % 9000 + 1),
            QString::number(date.year()),
            sale ? "FV" : "FA",
            descriptions[random() % 5],
            QString("%1/%2").arg(random() % 5000).arg(date.year()),
            date.addDays(-int(random() % 30)),
            sale ? "V" : "A",
            "1",
            QString::number(i % 7000 + 1),
            sale ? QString("C%1").arg(random() % 3000, 5, 10, QChar('0')) : QString(),
            sale ? QString() : QString("F%1").arg(random() % 3000, 5, 10, QChar('0')),
            QVariant::fromValue(text::Decimal(taxable * 122 / 100, 2)),
            QVariant::fromValue(text::Decimal(taxable, 2)),
            "EUR",
            QVariant::fromValue(text::Decimal(1000, 3)),
            "RB30",
            QString::number(i + 1),
            QString("R%1").arg(i + 1, 9, 10, QChar('0')),
            "0"};
        for (int p = 0; p < values.size(); ++p)
            insert.bind(p, values[p]);
        insert.execute();
    }
    tr.commit();
}

// The first page of a statement, every value decoded, as the grid reads it.
int firstPage(firebird::Transaction& tr, const QString& sql) {
    firebird::Statement st(tr, sql);
    st.execute();
    int rows = 0;
    std::vector<QVariant> row;
    while (rows < kPage && st.next()) {
        row.clear();
        for (int c = 0; c < st.columnCount(); ++c)
            row.push_back(st.value(c));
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

// The best of several runs: the machine's other work only ever adds time.
double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

void report(const char* name, qint64 size, double measured, double baseline) {
    std::printf("BENCH %s size=%lld measured_s=%.6f baseline_s=%.6f ratio=%.3f\n", name,
                static_cast<long long>(size), measured, baseline, baseline > 0 ? measured / baseline : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qint64 size = 1000000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf("--size");
    if (at >= 0 && at + 1 < args.size())
        size = args[at + 1].toLongLong();

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("host/user");
    const QString archive = dir.path() + "/archivio.fdb";
    const double fill = seconds([&] { createArchive(archive, size); });
    std::fprintf(stderr, "PNOTA filled with %lld rows in %.1f s\n", static_cast<long long>(size), fill);

    text::applyHostFormat();
    ui::ScriptedUserInterface ui;
    environment::HostSettings host;
    host.hostFolder = text::hostPath(dir.path() + "/host") + "\\";
    environment::TTabXForm env(host, ui, environment::TTabXForm::kBareMode);
    if (!env.ConnettiDatabase0(text::hostPath(archive)))
        return 1;

    const QString byKey = "SELECT * FROM PNOTA\nORDER BY PNOTA.CODICEINTERNO";
    auto baselinePage = [&](const QString& sql) {
        firebird::Transaction tr(env.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
        if (firstPage(tr, sql) != std::min<qint64>(kPage, size))
            std::fprintf(stderr, "baseline read a short page\n");
        tr.commit();
    };

    // Opening the window: until it is shown with the first page of rows laid out, and
    // until that page has also been painted once.
    std::vector<double> open, painted, openBase;
    for (int i = 0; i <= kRepetitions; ++i) {
        std::unique_ptr<archive_forms::TPNotaForm> form;
        double shown = 0;
        const double measured = seconds([&] {
            shown = seconds([&] {
                form = std::make_unique<archive_forms::TPNotaForm>(env);
                form->show();
            });
            QApplication::processEvents();
        });
        if (form->grid().model()->rowCount() != std::min<qint64>(kPage, size) ||
            !form->query().executedSql().endsWith("ORDER BY PNOTA.CODICEINTERNO"))
            std::fprintf(stderr, "the window did not show the first page by key\n");
        form.reset();
        const double baseline = seconds([&] { baselinePage(byKey); });
        if (i > 0) { // the first round warms the caches
            open.push_back(shown);
            painted.push_back(measured);
            openBase.push_back(baseline);
        }
    }
    report("grid_browse_open", size, best(open), best(openBase));
    report("grid_browse_open_painted", size, best(painted), best(openBase));

    // Sorting by a title.
    auto form = std::make_unique<archive_forms::TPNotaForm>(env);
    form->show();
    QApplication::processEvents();
    grid::GridEngine& engine = form->grid().engine();
    const int column = engine.columns().indexOfField("DATAREGISTRAZIONE");
    std::vector<double> sort, sortBase;
    for (int i = 0; i <= kRepetitions; ++i) {
        const double measured = seconds([&] {
            engine.titleDoubleClicked(column, false);
            QApplication::processEvents();
        });
        const bool descending = engine.sort().entries().front().direction == 2;
        const QString sql =
            "SELECT * FROM PNOTA\nORDER BY PNOTA.DATAREGISTRAZIONE" + QString(descending ? " DESC" : "");
        if (form->query().executedSql() != sql)
            std::fprintf(stderr, "unexpected statement: %s\n", qPrintable(form->query().executedSql()));
        const double baseline = seconds([&] { baselinePage(sql); });
        if (i > 0) {
            sort.push_back(measured);
            sortBase.push_back(baseline);
        }
    }
    report("grid_browse_sort", size, best(sort), best(sortBase));

    // Going to the last row (Ctrl+End) reads to the end of the sorted rows: shown for information.
    const double toEnd = seconds([&] {
        form->grid().goToLastRow();
        QApplication::processEvents();
    });
    std::fprintf(stderr, "last row %d of %lld reached in %.3f s\n", form->grid().currentIndex().row() + 1,
                 static_cast<long long>(size), toEnd);
    form.reset();
    if (!ui.shown().empty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.texts().join(" | ")));
    return 0;
}
