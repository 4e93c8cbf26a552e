/*
 * Assembles the proposed file names from today's date, the file kind, the period token and a stem
 * taken from the company name.
 */
#include "spesometro_2017/ExportFileNames.h"

namespace brivalo::spesometro2017 {
namespace {

QString periodName(const QDate& today, const char* kind, const QString& token, const QString& stem) {
    // With no period token yet, the name stays empty rather than becoming a name that lacks its
    // period.
    if (token.isEmpty())
        return {};
    return today.toString("yyyyMMdd") + "_" + kind + "_" + token + "_" + stem + ".CSV";
}

} // namespace

QString ExportFileNames::nameStem(const QString& ragSoc1) {
    QString stem = ragSoc1;
    // For example, "Rossi Costruzioni S.r.l." gives "Rossi_Costruzioni_S_r_l"; every other
    // character is kept.
    stem.replace(' ', '_').replace('.', '_');
    return stem;
}

// CF_CON is not a period file, so its name has no token and never depends on one.
QString ExportFileNames::cfCon(const QDate& today, const QString& stem) {
    return today.toString("yyyyMMdd") + "_CON_" + stem + ".CSV";
}

QString ExportFileNames::cfCliFor(const QDate& today, const QString& token, const QString& stem) {
    return periodName(today, "CLIFOR", token, stem);
}

QString ExportFileNames::cfFat(const QDate& today, const QString& token, const QString& stem) {
    return periodName(today, "FAT", token, stem);
}

QString ExportFileNames::cfFatRiep(const QDate& today, const QString& token, const QString& stem) {
    return periodName(today, "FATRIEP", token, stem);
}

} // namespace brivalo::spesometro2017
