#pragma once
// The demo company's VAT codes as they are once the office has used the VAT code window:
// the host's CODIVA.DB with the fields that window adds (EsclComunicazIva, ClassSp2017) and
// the 2017 nature of the zero-rate codes, and the archive's CODIVA with its CLASSSP2017
// column. The tables acquisition then brings the natures into the archive with the codes.

#include <QString>

namespace brivalo::demo {

/// `workingFolder` and `archivePath` native. Throws paradox::ParadoxError, firebird::Error.
void prepareVatCodeTables(const QString& workingFolder, const QString& archivePath);

} // namespace brivalo::demo
