/*
 * Prints a query result. chooseColumns first picks columns for a portrait page. The resulting
 * report definition is written to a uniquely named file in the temporary folder, passed to the
 * print library with the rows and title, and then deleted.
 */
#include "query_tool/ResultPrint.h"

#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/text/HostPath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace brivalo::query_tool {

print::PrintResult printResult(print::PrintLibrary& library, print::PrintRows& rows,
                               const std::vector<grid::GridPrintColumn>& columns, const QString& title) {
    grid::GridPrintOptions options;
    options.heading1 = title;
    options.pageNumbers = true;
    std::vector<grid::PrintedColumn> printed = grid::chooseColumns(columns, options);
    // chooseColumns returns only the columns that fit. If any were dropped in portrait, the choice
    // is redone in landscape, and whatever that returns is printed, even if it is still short.
    if (printed.size() < columns.size()) {
        options.landscape = true;
        printed = grid::chooseColumns(columns, options);
    }
    // A name of its own, so two prints at once never share a definition.
    const QString name = QString("Query_%1_%2.LST")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    QString path;
    try {
        files::OutputFile file(QDir::tempPath(), name);
        file.write(grid::gridReportDefinition(printed, options).serialize());
        file.commit();
        path = file.path();
    } catch (const files::FileError& e) {
        // If the file cannot be written, the library is never called and the file error becomes a
        // Failed result.
        return {print::PrintOutcome::Failed, e.userMessage(), e.detail()};
    }
    const print::PrintResult result =
        library.printDataSet(true, rows, {{"TitoloStampa", title}, {"NomeReport", text::hostPath(path)}});
    // The definition file is removed whatever the print outcome.
    QFile::remove(path);
    return result;
}

} // namespace brivalo::query_tool
