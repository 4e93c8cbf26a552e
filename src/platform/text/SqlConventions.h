#pragma once
// The conventions of stored values. Values always travel as bound parameters;
// these helpers only shape the value that is stored.

#include <QDate>
#include <QString>

namespace brivalo::text {

/// The acute accent (Windows-1252 0xB4) that replaces an apostrophe in stored text.
inline constexpr char16_t kAcuteAccent = 0x00B4;

/// "l'IVA" -> "l´IVA".
QString replaceApostrophes(QString text);
/// "1234,56" -> "1234.56".
QString commaToPoint(QString text);
/// "mm/dd/yyyy", the date form of the host's SQL text.
QString sqlDateText(const QDate& date);
/// "'mm/dd/yyyy'".
QString quotedSqlDate(const QDate& date);

} // namespace brivalo::text
