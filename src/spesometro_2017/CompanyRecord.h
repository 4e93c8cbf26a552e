#pragma once
// The company of the export window as the host's company table keeps it: the first record
// of "DITTE.DB" in the folder INITAB\DITTE\ of the host's working folder, whose "RagSoc1"
// is the company name, "Cf" its fiscal code and "Pi" its VAT number.

#include <QString>

namespace brivalo::spesometro2017 {

struct CompanyRecord {
    QString ragSoc1;
    QString cf;
    QString pi;

    /// Reads the first record; the working folder in host form with its trailing backslash.
    /// Throws paradox::ParadoxError (the table is missing or damaged).
    static CompanyRecord read(const QString& workingFolder);
};

} // namespace brivalo::spesometro2017
