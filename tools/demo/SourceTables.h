#pragma once
// Writes a demo company's books as the host keeps them: the Paradox source tables in
// their folders under the company's working folder, in the layouts of the archive layer
// (SourceLayouts), so what the acquisitions read is what they expect.

#include "CompanyBooks.h"

#include <QString>

namespace brivalo::demo {

struct CompanyIdentity {
    QString code, name, cf, pi, address, city;
};

/// Writes PNOTA, PNOTAMOV, CLIENTI, FORNITO, CODIVA, TIPIIVA, PCONTI, CAUSALI, INIPXFB and
/// DITTE under the native working folder. Returns the number of journal lines written.
qint64 writeSourceTables(const QString& workingFolder, CompanyBooks& books, const CompanyIdentity& company);

} // namespace brivalo::demo
