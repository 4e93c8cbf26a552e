#pragma once
// Where a laid-out report goes. For people: a print preview, from which it is printed on
// a printer or saved as PDF. When the host runs a script it names a folder in the
// application property "brivalo.printFolder" (brivalo-host --script sets it); the report
// is then written there at once as "<title>.pdf", with no window, so that scripts and
// tests get a file.

#include "ReportRenderer.h"

#include <QString>

namespace brivalo::print::module {

inline constexpr const char* kPrintFolderProperty = "brivalo.printFolder";

struct ReportJob {
    ReportLayout layout;
    ReportData data;
    QString breakField;
    QString title;
};

/// The folder of the direct PDFs, empty when reports go to the preview.
QString directPdfFolder();
/// The file name of a report's PDF: its title with the characters file names cannot hold
/// replaced by "_", then ".pdf" ("Stampa.pdf" for an empty title).
QString pdfFileName(const QString& title);
/// Writes the report as a PDF file (a temporary file renamed when complete); returns the
/// page count. Throws std::runtime_error on failure.
int writePdf(const ReportJob& job, const QString& path);
/// Shows the report: the preview, or the direct PDF when the host asks for it.
void showReport(const ReportJob& job);

} // namespace brivalo::print::module
