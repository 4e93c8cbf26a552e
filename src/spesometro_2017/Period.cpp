/*
 * Builds the two period lists once, on first use, as function statics. The spesometro list holds
 * the four quarters (codes 31 to 34) and then the two half-years (61, 62). The esterometro list
 * holds the twelve months (101 to 112) and then the same four quarters. entries() returns
 * references into those statics, so the pointers byCode() returns stay valid for the rest of the
 * program. byCode() searches the spesometro list first, so a quarter code resolves to its
 * spesometro entry.
 */
#include "spesometro_2017/Period.h"

namespace brivalo::spesometro2017 {
namespace {

std::vector<PeriodEntry> quarters() {
    std::vector<PeriodEntry> list;
    for (int q = 1; q <= 4; ++q)
        list.push_back({QString("Trim. %1").arg(q), 30 + q, 3 * q - 2, 3 * q, QString("TRIM_%1").arg(q)});
    return list;
}

std::vector<PeriodEntry> spesometroPeriods() {
    std::vector<PeriodEntry> list = quarters();
    list.push_back({"Sem. 1", 61, 1, 6, "SEM_1"});
    list.push_back({"Sem. 2", 62, 7, 12, "SEM_2"});
    return list;
}

std::vector<PeriodEntry> esterometroPeriods() {
    static const char* const months[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                         "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    std::vector<PeriodEntry> list;
    for (int m = 1; m <= 12; ++m) {
        const QString number = QString("%1").arg(m, 2, 10, QChar('0'));
        // For m = 3 this gives the text "03 MAR", code 103, month 3 to 3 and token "03MAR" (no
        // space in the token).
        list.push_back({number + " " + months[m - 1], 100 + m, m, m, number + months[m - 1]});
    }
    // The quarters follow the months, with the same codes as in the spesometro list.
    for (const PeriodEntry& quarter : quarters())
        list.push_back(quarter);
    return list;
}

} // namespace

const std::vector<PeriodEntry>& Periods::entries(ExportMode mode) {
    static const std::vector<PeriodEntry> spesometro = spesometroPeriods();
    static const std::vector<PeriodEntry> esterometro = esterometroPeriods();
    return mode == ExportMode::Esterometro ? esterometro : spesometro;
}

QStringList Periods::texts(ExportMode mode) {
    QStringList texts;
    for (const PeriodEntry& entry : entries(mode))
        texts << entry.text;
    return texts;
}

const PeriodEntry* Periods::byCode(int code) {
    for (ExportMode mode : {ExportMode::Spesometro, ExportMode::Esterometro})
        for (const PeriodEntry& entry : entries(mode))
            if (entry.code == code)
                return &entry;
    return nullptr;
}

std::optional<PeriodDays> Periods::DeterminaPeriodo(int code, int year) {
    const PeriodEntry* entry = byCode(code);
    // The year bounds match those of parseYear().
    if (!entry || year < 1 || year > 9999)
        return std::nullopt;
    const QDate first(year, entry->firstMonth, 1);
    const QDate lastMonth(year, entry->lastMonth, 1);
    // The last day comes from the length of the last month in that year. Code 34 in 2024 gives
    // 2024-10-01 to 2024-12-31, and code 61 gives 1 January to 30 June. A February period in 2024
    // ends on the 29th.
    return PeriodDays{first, QDate(year, entry->lastMonth, lastMonth.daysInMonth())};
}

std::optional<int> parseYear(const QString& text) {
    bool whole = false;
    // Surrounding spaces are accepted. Any other character, or an empty text, leaves whole false.
    const int year = text.trimmed().toInt(&whole, 10);
    if (!whole || year < 1 || year > 9999)
        return std::nullopt;
    return year;
}

} // namespace brivalo::spesometro2017
