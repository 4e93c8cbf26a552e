#pragma once
// The names the export window proposes for the four files (ComponiNomiFile): today's date
// as "yyyymmdd", the kind, the period token for the three period files, and the company's
// name stem, e.g. "20240131_FAT_TRIM_1_ROSSI_COSTRUZIONI_SRL.CSV". The names stay editable.

#include <QDate>
#include <QString>

namespace brivalo::spesometro2017 {

struct ExportFileNames {
    /// "RagSoc1" with every blank and "." replaced by "_".
    static QString nameStem(const QString& ragSoc1);
    /// CF_CON: date + "_CON_" + stem + ".CSV".
    static QString cfCon(const QDate& today, const QString& stem);
    /// CF_CLIFOR, CF_FAT, CF_FATRIEP: date + "_CLIFOR_" (or "_FAT_", "_FATRIEP_") + token +
    /// "_" + stem + ".CSV"; empty while no period is chosen (empty token).
    static QString cfCliFor(const QDate& today, const QString& token, const QString& stem);
    static QString cfFat(const QDate& today, const QString& token, const QString& stem);
    static QString cfFatRiep(const QDate& today, const QString& token, const QString& stem);
};

} // namespace brivalo::spesometro2017
