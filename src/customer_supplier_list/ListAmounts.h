#pragma once
// The amounts of the list are exact decimals until they are written as whole euros: a sum
// is first rounded to cents and then to whole euros, each time with halves away from zero
// (123.49 -> 123, 123.50 -> 124, 123.05 -> 123, -123.50 -> -124; 123.495 -> 123.50 -> 124).
// Values read back from ELCLIFOR and ELCFTOT are whole already and stay as they are.

#include "platform/text/Decimal.h"

#include <QVariant>

namespace brivalo::customer_supplier_list {

/// The whole euros of a sum.
qint64 wholeEuros(const text::Decimal& sum);
/// A value read from the archive (an integer, a decimal or NULL) as an exact decimal; NULL is 0.
text::Decimal decimalOf(const QVariant& value);
/// A count read from the archive (NULL is 0).
qint64 countOf(const QVariant& value);

} // namespace brivalo::customer_supplier_list
