#pragma once
// The registrations of the host's "PNOTA.DB" dated within a range, in the order of its
// index on DataRegistrazione (dates ascending, equal dates in primary-key order). The
// Paradox reader hands the records of a range all at once, so when the table has that
// index the range is read a week at a time: only one week's records are in memory
// however long the range. A range of more than two years is first narrowed to the dates
// the table holds. Without the index the table is scanned once for the whole range.

#include "platform/paradox/ParadoxTable.h"

#include <QDate>

namespace brivalo::acquisition {

class JournalRange {
public:
    JournalRange(const paradox::ParadoxTable& journal, const QDate& from, const QDate& to);

    /// The registrations of the range (one reading of the range).
    qint64 count() const;
    /// Hands each registration in order; the visitor returns false to stop.
    void visit(const paradox::ParadoxTable::Visitor& visitor) const;

private:
    const paradox::ParadoxTable& m_journal;
    QDate m_from;
    QDate m_to;
    bool m_byWeek = false;
};

} // namespace brivalo::acquisition
