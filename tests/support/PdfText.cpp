/*
 * Runs poppler's command-line tools as child processes and decodes their standard output. A tool
 * that fails or times out yields empty text, and no page count can then be found, which gives 0.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace brivalo::testing {
namespace {

// Waits up to 60 seconds; a timeout or a non-zero exit gives an empty string.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& path) {
    // "-" sends the text to standard output, encoded in UTF-8 to match run's decoding.
    return run("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
}

int pdfPageCount(const QString& path) {
    // A pdfinfo line "Pages:   3" gives 3; with no such line the result is 0.
    const QRegularExpressionMatch m =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
            .match(run("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace brivalo::testing
