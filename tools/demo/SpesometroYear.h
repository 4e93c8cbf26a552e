#pragma once
// A year of the 2011-2012 communication in a demo company's archive: the books of 2012
// written straight into the archive as if acquired long ago (codes prefixed "S", document
// dates complete), the spesometro settings of that company (groups aggregated, 2012 as the
// default year) and its export folder, so that the group creation, the consolidation and
// the art. 21 file have a year to work on: counterparts with several invoices that group,
// residents above and below the threshold, foreign and quadro BL subjects, fuel cards.

#include <QString>
#include <cstdint>

namespace brivalo::demo {

struct SpesometroYearOptions {
    uint64_t seed = 2012;
    int registrations = 600;
    int year = 2012;
};

/// Writes the year into the archive (native path) and points PercorsoFileECF at
/// `exportFolder` (native, created when missing). Throws firebird::Error or
/// std::runtime_error.
void addSpesometroYear(const QString& archivePath, const QString& exportFolder,
                       const SpesometroYearOptions& options = {});

} // namespace brivalo::demo
