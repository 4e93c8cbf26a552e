#pragma once
// The periods of the 2017 communication: a quarter or a half-year for the spesometro, a
// month or a quarter for the esterometro. Each entry of the window's period list has a
// code (passed on to the file writers), its first and last month and the token of the
// file names. The period runs from the first day of its first month to the last day of
// its last month (leap years included).

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brivalo::spesometro2017 {

/// The index of the export-type choice: 0 spesometro, 1 esterometro.
enum class ExportMode { Spesometro = 0, Esterometro = 1 };

struct PeriodEntry {
    QString text; // "Trim. 1", "01 GEN"
    int code;     // 31, 101
    int firstMonth;
    int lastMonth;
    QString token; // "TRIM_1", "01GEN"
};

struct PeriodDays {
    QDate first;
    QDate last;
};

class Periods {
public:
    /// The period list of a mode, in its order.
    static const std::vector<PeriodEntry>& entries(ExportMode mode);
    static QStringList texts(ExportMode mode);
    /// The entry of a code, whatever the mode (31 to 34 are the same in both).
    static const PeriodEntry* byCode(int code);
    /// DeterminaPeriodo: the first and last day of a period code in a year; nothing for an
    /// unknown code or a year that cannot form a date (outside 1 to 9999).
    static std::optional<PeriodDays> DeterminaPeriodo(int code, int year);
};

/// The year typed in the window: nothing when it is not a whole number from 1 to 9999.
std::optional<int> parseYear(const QString& text);

} // namespace brivalo::spesometro2017
