#pragma once
// The report definition of a grid print: which of the grid's columns fit the page, and
// the ".LST" text that describes them to the print library (one table whose columns are
// the grid's, a heading of two lines and a page number), in portrait or landscape.
//
// Widths: a column's width in millimetres is its grid width in pixels / 3.7795, rounded.
// The room for columns is 195 mm (portrait) or 282 mm (landscape). Columns are taken in
// the grid's order until the next one would exceed the room; with "force last column"
// that one is taken too and the last column taken gets the room the others leave. A
// first column wider than the room on its own is printed cut to the room (rather than
// printing a table without columns).

#include "platform/print/LstDocument.h"

#include <QString>
#include <vector>

namespace brivalo::grid {

/// A column as the grid shows it: field name, title and width in pixels.
struct GridPrintColumn {
    QString field;
    QString title;
    int widthPixels = 64;
};

/// The options of the print dialog.
struct GridPrintOptions {
    QString heading1;
    QString heading2;
    int headingAlign = 0; // 0 left, 1 centre
    bool landscape = false;
    bool pageNumbers = false;
    bool truncateTexts = false;
    bool forceLastColumn = false;
    int fontSize = 10; // 8, 10 or 12
};

struct PrintedColumn {
    QString field;
    QString title;
    int widthMm = 0;
};

/// Pixels per millimetre of the grid's widths.
inline constexpr double kPixelsPerMillimetre = 3.7795;

int columnRoomMm(bool landscape);
int widthInMillimetres(int pixels);
/// The columns printed, with their widths in millimetres.
std::vector<PrintedColumn> chooseColumns(const std::vector<GridPrintColumn>& visible,
                                         const GridPrintOptions& options);
/// The definition of a grid print.
print::LstDocument gridReportDefinition(const std::vector<PrintedColumn>& columns,
                                        const GridPrintOptions& options);

} // namespace brivalo::grid
