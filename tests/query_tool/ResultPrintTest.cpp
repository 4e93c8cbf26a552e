// The printout of a query's result through the real print module: the definition built
// from the result's columns, the rows printed as a PDF (read back with pdftotext), the
// definition removed afterwards; landscape when portrait cannot hold every column.
#include "query_tool/ResultPrint.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace brivalo;

namespace {

// Runs query_tool::printResult through the real print module for a narrow and a wide set of
// columns, reads the PDF's text back, and checks after each print that no definition file remains.
// A second case gives a module path that does not exist. definitionsLeft matches only
// Query_<pid>_*.LST in the system temp folder, so only definitions written by this process count.
// The print folder reaches the print code through an application property, set before printing and
// cleared at the end.
QStringList definitionsLeft() {
    return QDir(QDir::tempPath())
        .entryList({QString("Query_%1_*.LST").arg(QCoreApplication::applicationPid())});
}

TEST(ResultPrint, TheResultIsPrintedWithItsColumnsAndTheDefinitionIsRemoved) {
    brivalo::testing::TempDir dir;
    qApp->setProperty("brivalo.printFolder", dir.path());
    print::ModulePrintLibrary module({BRIVALO_VRCB_MODULE});
    struct Case {
        int columns;
        int widthPixels;
    } cases[] = {{3, 120}, {6, 150}}; // six of 40 mm need landscape
    for (const Case& c : cases) {
        std::vector<grid::GridPrintColumn> columns;
        QStringList fields;
        QList<QVariantList> values;
        for (int i = 0; i < c.columns; ++i) {
            fields << QString("CAMPO%1").arg(i + 1);
            // Each column uses the field name as both its name and its caption, with the case's
            // pixel width.
            columns.push_back({fields.last(), fields.last(), c.widthPixels});
        }
        for (int r = 1; r <= 3; ++r) {
            QVariantList row;
            for (int i = 0; i < c.columns; ++i)
                row << QString("R%1C%2").arg(r).arg(i + 1);
            values << row;
        }
        // Three rows per case, each cell named by row and column (R1C1 … R3Cn), so the last cell
        // of the last row proves the whole grid was printed.
        print::MemoryRows rows(fields, values);
        const QString title = QString("Query su PNOTA %1").arg(c.columns);
        const print::PrintResult result = query_tool::printResult(module, rows, columns, title);
        ASSERT_EQ(result.outcome, print::PrintOutcome::Printed) << result.message.toStdString();
        // The PDF is looked up under the title as its file name inside the print folder, so the
        // title must stay usable as a file name.
        const QString text = brivalo::testing::pdfText(dir.path() + "/" + title + ".pdf");
        EXPECT_TRUE(text.contains(title)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("CAMPO%1").arg(c.columns))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("R3C%1").arg(c.columns))) << text.toStdString();
        // Checked inside the loop, so a definition left by the first case fails before the second
        // case prints.
        EXPECT_TRUE(definitionsLeft().isEmpty());
    }
    // Cleared so later code in the same process does not print into this test's temporary folder.
    qApp->setProperty("brivalo.printFolder", QVariant());
}

TEST(ResultPrint, AMissingPrintModuleSaysSoAndLeavesNoDefinition) {
    print::ModulePrintLibrary missing({"/nonexistent/libVrCb"});
    print::MemoryRows rows({"CAMPO"}, {{1}});
    const print::PrintResult result =
        query_tool::printResult(missing, rows, {{"CAMPO", "CAMPO", 80}}, "Query");
    // An unloadable module gives NotAvailable as the outcome rather than a print, and still leaves
    // no definition behind.
    EXPECT_EQ(result.outcome, print::PrintOutcome::NotAvailable);
    EXPECT_TRUE(definitionsLeft().isEmpty());
}

} // namespace
