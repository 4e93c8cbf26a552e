/*
 * Adds one registration to the tally: every amount enters the count and the total. Only amounts
 * beyond a cent either way count as non-zero and can become the reference.
 */
#include "spesometro_2011/GroupTally.h"

namespace brivalo::spesometro_2011 {

using text::Decimal;

void GroupTally::add(const QString& registration, const Decimal& amount) {
    static const Decimal cent(1, 2);
    ++m_count;
    m_total += amount;
    if (amount > cent) {
        ++m_nonZero;
        ++m_positives;
        m_lastPositive = registration;
    } else if (amount < -cent) {
        ++m_nonZero;
        m_lastNegative = registration;
    }
}

} // namespace brivalo::spesometro_2011
