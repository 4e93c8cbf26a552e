// brivalo-bench-query_tool [--size N] [--repeat R]
// Fills the journal PNOTA of a new archive with N registrations and its customers CLIENTI
// with 3,000 (one prepared INSERT in one transaction each), then measures in the same run,
// on the query tool's read-only session:
//   query_tool_first_page: the field table of PNOTA joined with CLIENTI (by the customer's
//             code) and the condition "(CAUSALE = 'FV')" composed, the result opened as
//             "Esegui Query" opens it and every value of its first page read, against the
//             composed SELECT (its values written as literals) run bare with a prepared
//             statement and the same first page fetched;
//   query_tool_sum: the sum of IMPORTO over that result as the result's sum asks it,
//             against SELECT SUM(XX.IMPORTO) with the same join and condition run bare.
// Each is run R times (3 by default) after a warm-up, alternating with its baseline; the
// medians are printed as
//   BENCH <name> size=<N> measured_s=<s> baseline_s=<s> ratio=<measured/baseline>

#include "JournalArchive.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "query_tool/DefinitionEditing.h"
#include "query_tool/JoinEditing.h"
#include "query_tool/QueryComposer.h"
#include "query_tool/QueryDefinition.h"
#include "query_tool/QueryExecution.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QuerySession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace brivalo;
using namespace brivalo::query_tool;

namespace {

constexpr int kPage = QueryResult::kPageSize;
constexpr int kCustomers = 3000;

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, qint64 size, double measured, double baseline) {
    std::printf("BENCH %s size=%lld measured_s=%.6f baseline_s=%.6f ratio=%.3f\n", name,
                static_cast<long long>(size), measured, baseline, baseline > 0 ? measured / baseline : 0.0);
    std::fflush(stdout);
}

// The field table the user builds: the journal's registration, date, reason and amount,
// the customer's name and city joined by the customer's code, the sales only.
void buildDefinition(QueryDefinition& d) {
    d.RiempiTabIntTmp();
    const QStringList shown = {"CODICEINTERNO", "DATAREGISTRAZIONE", "CAUSALE", "CODICECLIENTE", "IMPORTO"};
    for (int i = 0; i < d.TabIntTmp().size(); ++i)
        d.TabIntTmp().at(i).Mostra =
            shown.contains(d.TabIntTmp().at(i).Nome) ? mostra::Shown : mostra::Hidden;
    const QString refused =
        joins::addJoin(d, {"CLIENTI", {{"CODICECLIENTE", "CODICE"}}, {"RAGSOC", "CITTA"}, JoinMode::Left});
    if (!refused.isEmpty())
        std::fprintf(stderr, "join refused: %s\n", qPrintable(refused));
    if (!editing::setCondition(d, d.TabIntTmp().indexOf("CAUSALE"), "(CAUSALE = 'FV')"))
        std::fprintf(stderr, "condition refused\n");
}

// Every value of the first page of the tool's result, as its grid reads them.
int readFirstPage(const QueryResult& result) {
    const int rows = std::min(result.knownRows(), kPage);
    int values = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < result.columnCount(); ++column)
            values += result.value(row, column).isValid() ? 1 : 0;
    if (rows > 0 && values == 0)
        std::fprintf(stderr, "the result gave no values\n");
    return rows;
}

// The first page of a bare statement, every value decoded.
int bareFirstPage(firebird::Transaction& tr, const QString& sql) {
    firebird::Statement st(tr, sql);
    st.execute();
    int rows = 0;
    int values = 0;
    while (rows < kPage && st.next()) {
        for (int c = 0; c < st.columnCount(); ++c)
            values += st.value(c).isValid() ? 1 : 0;
        ++rows;
    }
    if (rows > 0 && values == 0)
        std::fprintf(stderr, "the bare statement gave no values\n");
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qint64 size = 1000000;
    int repeat = 3;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf("--size"); at >= 0 && at + 1 < args.size())
        size = args[at + 1].toLongLong();
    if (const qsizetype at = args.indexOf("--repeat"); at >= 0 && at + 1 < args.size())
        repeat = args[at + 1].toInt();
    if (size <= 0 || repeat <= 0) {
        std::fprintf(stderr, "uso: brivalo-bench-query_tool [--size N] [--repeat R]\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString path = dir.path() + "/archivio.fdb";
    const double fill = seconds([&] { bench::createJournalArchive(path, size, kCustomers); });
    std::fprintf(stderr, "PNOTA filled with %lld rows in %.1f s\n", static_cast<long long>(size), fill);

    QueryToolRequest request;
    request.connectionString = path;
    request.tableName = "PNOTA";
    request.company = "DITTA PROVA";
    QuerySession session(request);
    QueryDefinition definition("PNOTA", session.metadata());
    buildDefinition(definition);

    const ComposedStatement composed = QueryComposer(definition).composeAll();
    const QString bareSql = composed.writtenText();
    // The same join and condition, the amount added up by the server.
    const qsizetype from = bareSql.indexOf("\nFROM ");
    const QString bareSum = "SELECT SUM(XX.IMPORTO)" + bareSql.mid(from);
    std::fprintf(stderr, "statement: %s\n", qPrintable(QString(bareSql).replace('\n', ' ')));

    // The first page through the tool against the bare statement.
    QueryResult result(session.transaction());
    std::vector<double> page, pageBase, sum, sumBase;
    QVariant toolSum, plainSum;
    for (int i = 0; i <= repeat; ++i) {
        const double measured = seconds([&] {
            result.close();
            if (const auto failure = EseguiInterrogazione(definition, result))
                std::fprintf(stderr, "the query failed: %s\n", qPrintable(*failure));
            readFirstPage(result); // the rows are checked below against the bare side
        });
        const int toolRows = std::min(result.knownRows(), kPage);
        int bareRows = 0;
        const double baseline = seconds([&] { bareRows = bareFirstPage(session.transaction(), bareSql); });
        if (toolRows != bareRows)
            std::fprintf(stderr, "first pages differ: %d against %d rows\n", toolRows, bareRows);
        if (i > 0) { // the first round warms the caches
            page.push_back(measured);
            pageBase.push_back(baseline);
        }
    }
    report("query_tool_first_page", size, median(page), median(pageBase));

    int amountColumn = -1;
    for (int c = 0; c < result.columnCount(); ++c)
        if (result.columnName(c) == "IMPORTO")
            amountColumn = c;
    if (amountColumn < 0) {
        std::fprintf(stderr, "the result has no IMPORTO\n");
        return 1;
    }
    for (int i = 0; i <= repeat; ++i) {
        const double measured = seconds([&] { toolSum = result.sum(amountColumn); });
        const double baseline = seconds([&] {
            firebird::Statement st(session.transaction(), bareSum);
            plainSum = st.scalar();
        });
        if (toolSum.toString() != plainSum.toString())
            std::fprintf(stderr, "sums differ: %s against %s\n", qPrintable(toolSum.toString()),
                         qPrintable(plainSum.toString()));
        if (i > 0) {
            sum.push_back(measured);
            sumBase.push_back(baseline);
        }
    }
    report("query_tool_sum", size, median(sum), median(sumBase));
    return 0;
}
