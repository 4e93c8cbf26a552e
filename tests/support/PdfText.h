#pragma once
// What a PDF file says, read with the tools of poppler-utils: its text (pdftotext, lines
// kept as laid out) and its page count (pdfinfo). Tests of printed reports check these.

#include <QString>

namespace brivalo::testing {

/// The text of a PDF, pages separated by form feeds; empty when the file cannot be read.
QString pdfText(const QString& path);
/// The number of pages of a PDF, 0 when it cannot be read.
int pdfPageCount(const QString& path);

} // namespace brivalo::testing
