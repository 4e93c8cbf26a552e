#include "platform/text/HostFormat.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>

namespace brivalo::text {
namespace {

FormatSettings g_settings;

} // namespace

const FormatSettings& hostFormat() {
    return g_settings;
}
void setHostFormat(const FormatSettings& settings) {
    g_settings = settings;
}
void applyHostFormat() {
    g_settings = FormatSettings();
}

QString dateToText(const QDate& date) {
    return date.isValid() ? date.toString(g_settings.shortDateFormat) : QString();
}

QDate textToDate(const QString& input) {
    const QStringList parts = input.trimmed().split('/');
    if (parts.size() != 3)
        return {};
    bool okD, okM, okY;
    int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || parts[2].isEmpty())
        return {};
    if (parts[2].size() <= 2)
        y += y >= 50 ? 1900 : 2000;
    return QDate(y, m, d);
}

QString floatToText(double value) {
    if (!std::isfinite(value))
        return QString();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    if (text == "-0")
        text = "0";
    return text.replace('.', g_settings.decimalSeparator);
}

QString valueToText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString(g_settings.decimalSeparator);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(value.toDouble());
    case QMetaType::QDate:
        return dateToText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dateToText(dt.date()) + " " + dt.time().toString("hh:mm:ss");
    }
    case QMetaType::Bool:
        return value.toBool() ? "True" : "False";
    default:
        return value.toString();
    }
}

QString formatAmount(const Decimal& value, int decimals) {
    QString plain = value.rounded(decimals).toString('.');
    QString sign;
    if (plain.startsWith('-')) {
        sign = "-";
        plain.remove(0, 1);
    }
    qsizetype point = plain.indexOf('.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, g_settings.thousandSeparator);
    return sign + whole + (fraction.isEmpty() ? QString() : g_settings.decimalSeparator + fraction);
}

} // namespace brivalo::text
