/*
 * Converts values read from archive rows: amounts become Decimal with NULL as zero, texts lose
 * their trailing spaces, and empty texts become NULL again for writing.
 */
#include "spesometro_2011/StoredValues.h"

#include "platform/text/HostFormat.h"

namespace brivalo::spesometro_2011 {

using text::Decimal;

Decimal amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return Decimal();
    // Decimal is checked before the type switch. Floating values go through fromDouble, strings
    // that fail to parse give zero, and any other type goes through toLongLong.
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(value.toDouble());
    case QMetaType::QString:
        return Decimal::parse(value.toString()).value_or(Decimal());
    default:
        return Decimal::fromInt(value.toLongLong());
    }
}

QString textOf(const QVariant& value) {
    QString text = text::valueToText(value);
    // Only trailing ' ' characters are cut, such as the padding of fixed-length columns; leading
    // blanks stay.
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace brivalo::spesometro_2011
