/*
 * Turns values read from the archive into exact decimals and rounds sums to whole euros, going
 * through cents first; NULL and invalid values become a default Decimal.
 */
#include "customer_supplier_list/ListAmounts.h"

namespace brivalo::customer_supplier_list {

using text::Decimal;

qint64 wholeEuros(const Decimal& sum) {
    return sum.rounded(2).roundedToUnits();
}

Decimal decimalOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return Decimal();
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    // Any type other than Decimal, double or float goes through toLongLong, so a fractional value
    // held as text would lose its fraction.
    return Decimal::fromInt(value.toLongLong());
}

qint64 countOf(const QVariant& value) {
    return decimalOf(value).roundedToUnits();
}

} // namespace brivalo::customer_supplier_list
