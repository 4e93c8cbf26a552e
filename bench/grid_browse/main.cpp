// brivalo-bench-grid_browse [--size N]
// Fills the journal PNOTA of two new archives, one with N registrations and one with 1,000
// (one prepared INSERT in one transaction each), then measures in the same run, on the
// offscreen platform:
//   grid_browse_open_scale: opening the journal browse window (TPNotaForm: its transaction,
//             grid settings and layout, ordering by the primary key, the window shown with
//             the first page of rows in its grid) until its grid has been painted, on the
//             archive of N rows, against the same opening on the archive of 1,000 rows:
//             opening does not grow with the table;
//   grid_browse_data: the grid's data path, the archive query the window uses (ordered by
//             the primary key) opened and every value of its first page read through the
//             data set, against a plain prepared query that fetches the same first page;
//   grid_browse_sort: a double click on the title of DATAREGISTRAZIONE (layout saved, query
//             reopened sorted, first page shown) against the same ORDER BY query run bare.
// Each is run nine times after a warm-up, alternating with its baseline; the best times are
// printed as
//   BENCH <name> size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>

#include "JournalArchive.h"
#include "archive_forms/ArchiveBrowseForms.h"
#include "environment/TTabXForm.h"
#include "grid/ArchiveQuery.h"
#include "grid/PagedResult.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace brivalo;

namespace {

constexpr int kRepetitions = 9;
constexpr int kPage = grid::PagedResult::kDefaultPageSize;
constexpr qint64 kSmallSize = 1000;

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

// Notes the first paint of a widget.
class PaintWatcher : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// One archive with its environment, as the host's main window holds it.
struct Company {
    Company(const QString& folder, qint64 rowCount) : rows(rowCount) {
        QDir(folder).mkpath("host/user");
        archive = folder + "/archivio.fdb";
        const double fill = seconds([&] { bench::createJournalArchive(archive, rows); });
        std::fprintf(stderr, "PNOTA filled with %lld rows in %.1f s\n", static_cast<long long>(rows), fill);
        host.hostFolder = text::hostPath(folder + "/host") + "\\";
        environment = std::make_unique<environment::TTabXForm>(host, ui, environment::TTabXForm::kBareMode);
        connected = environment->ConnettiDatabase0(text::hostPath(archive));
    }
    qint64 rows;
    QString archive;
    ui::ScriptedUserInterface ui;
    environment::HostSettings host;
    std::unique_ptr<environment::TTabXForm> environment;
    bool connected = false;
};

// Opens the journal window until its grid has been painted; checks that it shows the
// first page ordered by the key.
double openPainted(Company& company) {
    std::unique_ptr<archive_forms::TPNotaForm> form;
    PaintWatcher watcher;
    const double elapsed = seconds([&] {
        form = std::make_unique<archive_forms::TPNotaForm>(*company.environment);
        form->grid().viewport()->installEventFilter(&watcher);
        form->show();
        while (!watcher.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
    if (form->grid().model()->rowCount() != std::min<qint64>(kPage, company.rows) ||
        !form->query().executedSql().endsWith("ORDER BY PNOTA.CODICEINTERNO"))
        std::fprintf(stderr, "the window did not show the first page by key\n");
    form.reset();
    QApplication::processEvents();
    return elapsed;
}

// The first page through the grid's data set: the archive query opened in a window's
// transaction, every value of the page read as the grid's model reads it.
int firstPageThroughDataSet(firebird::Transaction& tr, const QString& sql, const QString& orderBy) {
    grid::ArchiveQuery query(tr);
    query.setSql({sql});
    query.setOrderBy(orderBy);
    query.open();
    int values = 0;
    const int rows = std::min(query.rowCount(), kPage);
    for (int row = 0; row < rows; ++row)
        for (int field = 0; field < int(query.fields().size()); ++field)
            values += query.value(row, field).isValid() ? 1 : 0;
    if (rows > 0 && values == 0)
        std::fprintf(stderr, "the data set gave no values\n");
    query.close();
    return rows;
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
    if (size <= 0) {
        std::fprintf(stderr, "uso: brivalo-bench-grid_browse [--size N]\n");
        return 2;
    }

    text::applyHostFormat();
    QTemporaryDir dir;
    Company large(dir.path() + "/grande", size);
    Company small(dir.path() + "/piccola", kSmallSize);
    if (!large.connected || !small.connected)
        return 1;
    environment::TTabXForm& env = *large.environment;

    const QString byKey = "SELECT * FROM PNOTA\nORDER BY PNOTA.CODICEINTERNO";
    auto baselinePage = [&](const QString& sql) {
        firebird::Transaction tr(env.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
        if (firstPage(tr, sql) != std::min<qint64>(kPage, size))
            std::fprintf(stderr, "baseline read a short page\n");
        tr.commit();
    };

    // Opening the window on the large table against the same opening on the small one.
    std::vector<double> openLarge, openSmall;
    for (int i = 0; i <= kRepetitions; ++i) {
        const double measured = openPainted(large);
        const double baseline = openPainted(small);
        if (i > 0) { // the first round warms the caches
            openLarge.push_back(measured);
            openSmall.push_back(baseline);
        }
    }
    report("grid_browse_open_scale", size, best(openLarge), best(openSmall));

    // The grid's data path against the bare query.
    std::vector<double> data, dataBase;
    for (int i = 0; i <= kRepetitions; ++i) {
        const double measured = seconds([&] {
            firebird::Transaction tr(env.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
            if (firstPageThroughDataSet(tr, "SELECT * FROM PNOTA", "ORDER BY PNOTA.CODICEINTERNO") !=
                std::min<qint64>(kPage, size))
                std::fprintf(stderr, "the data set read a short page\n");
            tr.commit();
        });
        const double baseline = seconds([&] { baselinePage(byKey); });
        if (i > 0) {
            data.push_back(measured);
            dataBase.push_back(baseline);
        }
    }
    report("grid_browse_data", size, best(data), best(dataBase));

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
    for (const Company* company : {&large, &small})
        if (!company->ui.shown().empty())
            std::fprintf(stderr, "messages: %s\n", qPrintable(company->ui.texts().join(" | ")));
    return 0;
}
