#pragma once
// The number and date formatting the host expects (decimal ",", thousands ".",
// dates "dd/MM/yyyy"). Every launch sets them; every conversion reads them.
// This is the library's only process-wide state.

#include "platform/text/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace brivalo::text {

struct FormatSettings {
    QChar decimalSeparator = ',';
    QChar thousandSeparator = '.';
    QString shortDateFormat = "dd/MM/yyyy";
};

const FormatSettings& hostFormat();
void setHostFormat(const FormatSettings& settings);
/// Resets to the host's values; every entry point calls it first.
void applyHostFormat();

/// A date as the host shows it ("05/03/2024"); an invalid date gives "".
QString dateToText(const QDate& date);
/// Parses a date typed by the user or read from host text: "dd/MM/yyyy", also
/// with one-digit day and month or a two-digit year. Invalid text gives a null date.
QDate textToDate(const QString& text);

/// A floating-point value as the host prints it: general format, 15 significant
/// digits, the host's decimal separator, no thousands separator ("1234,56", "0,1", "12").
QString floatToText(double value);

/// A database or table value as the host shows it as text: NULL gives "", decimals
/// and floating-point values use the host's decimal separator, dates "dd/MM/yyyy",
/// logical values "True"/"False".
QString valueToText(const QVariant& value);

/// An amount with thousands separators and a fixed number of decimals ("1.234,56").
QString formatAmount(const Decimal& value, int decimals = 2);

} // namespace brivalo::text
