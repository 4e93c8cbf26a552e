#include "platform/text/SqlConventions.h"

namespace brivalo::text {

QString replaceApostrophes(QString text) {
    return text.replace(QChar('\''), QChar(kAcuteAccent));
}

QString commaToPoint(QString text) {
    return text.replace(QChar(','), QChar('.'));
}

QString sqlDateText(const QDate& date) {
    return date.isValid() ? date.toString("MM/dd/yyyy") : QString();
}

QString quotedSqlDate(const QDate& date) {
    return "'" + sqlDateText(date) + "'";
}

} // namespace brivalo::text
