#pragma once
// The printout of a query's result ("&Stampa" of the result view): the result's columns as
// the grid shows them become a report definition like a grid print's (a heading with the
// window's title, one table of the columns that fit, page numbers; landscape when portrait
// cannot hold every column), written to a file of its own in the temporary folder, handed
// to the print library with the rows, and removed afterwards.

#include "grid/GridReportDefinition.h"
#include "platform/print/PrintLibrary.h"

#include <vector>

namespace brivalo::query_tool {

print::PrintResult printResult(print::PrintLibrary& library, print::PrintRows& rows,
                               const std::vector<grid::GridPrintColumn>& columns, const QString& title);

} // namespace brivalo::query_tool
