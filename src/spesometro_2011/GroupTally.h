#pragma once
// The running state of one candidate group: the signed total of its registrations, how
// many have a non-zero amount (more than one cent either way) and how many of those are
// positive, and the last positive and last negative registration. The reference of the
// group is the last positive registration, or the last negative one when none is
// positive; a registration of zero amount is never the reference. The automatic groups
// and the preview choose it by this one rule, and test the total with the one threshold
// rule (Threshold::passes, or the user's "force").

#include "platform/text/Decimal.h"
#include "spesometro_2011/SpesometroSettings.h"

#include <QString>

namespace brivalo::spesometro_2011 {

class GroupTally {
public:
    void add(const QString& registration, const text::Decimal& amount);

    const text::Decimal& total() const { return m_total; }
    int count() const { return m_count; }
    int nonZero() const { return m_nonZero; }
    int positives() const { return m_positives; }
    /// The reference registration; empty when no registration is non-zero.
    QString reference() const { return m_lastPositive.isEmpty() ? m_lastNegative : m_lastPositive; }
    /// Whether the group is created: some registration is non-zero, and the total passes the
    /// threshold or the user forces the group.
    bool accepted(const Threshold& threshold, bool force) const {
        return m_nonZero > 0 && (force || threshold.passes(m_total));
    }

private:
    text::Decimal m_total;
    int m_count = 0;
    int m_nonZero = 0;
    int m_positives = 0;
    QString m_lastPositive;
    QString m_lastNegative;
};

} // namespace brivalo::spesometro_2011
