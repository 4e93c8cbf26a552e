#pragma once
// Rows for the print library from a table of values, for tests.

#include "platform/print/PrintLibrary.h"

namespace brivalo::testing {

using PrintRowsTable = print::MemoryRows;

} // namespace brivalo::testing
