#pragma once
// The rows of a grid print: the module runs the grid's SQL itself, with the values of its
// markers, on the archive of the user it is handed (the host parameter "Archivio" of the
// user's company, opened as the windows open it), in a read-only transaction of its own.

#include "ReportRenderer.h"
#include "platform/print/ParameterBlock.h"

namespace brivalo::print::module {

/// Throws std::runtime_error (the archive cannot be opened) or firebird::Error (the SQL fails).
ReportData readGridRows(int user, const ParameterBlock& block);

} // namespace brivalo::print::module
