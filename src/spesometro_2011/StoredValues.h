#pragma once
// Reading the values of archive rows the spesometro works with: amounts as exact decimals
// (NULL as zero), texts without trailing blanks (NULL as empty).

#include "platform/text/Decimal.h"

#include <QString>
#include <QVariant>

namespace brivalo::spesometro_2011 {

/// An amount read from the archive; NULL (no line counted) is zero.
text::Decimal amountOf(const QVariant& value);
/// A text read from the archive; NULL is "".
QString textOf(const QVariant& value);
/// A stored value for a text column: an empty text is NULL.
QVariant textOrNull(const QString& text);

} // namespace brivalo::spesometro_2011
