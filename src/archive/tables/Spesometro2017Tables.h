#pragma once
// What the 2017 communication keeps in the archive beyond the acquired tables: the nature
// of a VAT code for the 2017 files (CODIVA.CLASSSP2017: "", "N1" to "N7"), which the VAT
// code window edits and the data check and the files read. The host's own archives get
// the column from the VAT code window when it is missing; new archives have it.

namespace brivalo::archive {

/// CODIVA's column of the 2017 nature.
inline constexpr const char* kCodivaNatureColumn = "CLASSSP2017";

} // namespace brivalo::archive
