#include "acquisition/JournalRange.h"

namespace brivalo::acquisition {
namespace {

const char* const kDateField = "DataRegistrazione";
constexpr int kDaysPerPart = 7;
constexpr int kNarrowBeyondDays = 730;

} // namespace

JournalRange::JournalRange(const paradox::ParadoxTable& journal, const QDate& from, const QDate& to)
    : m_journal(journal), m_from(from), m_to(to) {
    m_byWeek = journal.hasSecondaryIndexFile(kDateField);
    if (m_byWeek && from.isValid() && to.isValid() && from.daysTo(to) > kNarrowBeyondDays) {
        const QDate first = journal.minimum(kDateField).toDate();
        const QDate last = journal.maximum(kDateField).toDate();
        if (first.isValid() && first > m_from)
            m_from = first;
        if (last.isValid() && last < m_to)
            m_to = last;
    }
}

qint64 JournalRange::count() const {
    qint64 n = 0;
    visit([&](const paradox::RecordView&) {
        ++n;
        return true;
    });
    return n;
}

void JournalRange::visit(const paradox::ParadoxTable::Visitor& visitor) const {
    if (!m_byWeek || !m_from.isValid() || !m_to.isValid()) {
        m_journal.secondaryRange(kDateField, m_from, m_to, visitor);
        return;
    }
    bool stopped = false;
    for (QDate start = m_from; !stopped && start <= m_to; start = start.addDays(kDaysPerPart)) {
        const QDate end = std::min(start.addDays(kDaysPerPart - 1), m_to);
        m_journal.secondaryRange(kDateField, start, end, [&](const paradox::RecordView& record) {
            if (!visitor(record)) {
                stopped = true;
                return false;
            }
            return true;
        });
    }
}

} // namespace brivalo::acquisition
