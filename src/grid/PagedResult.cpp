#include "grid/PagedResult.h"

#include "platform/firebird/Transaction.h"

#include <algorithm>
#include <limits>

namespace brivalo::grid {

PagedResult::PagedResult(firebird::Transaction& transaction, const QString& sql, int pageSize,
                         CursorMode mode)
    : m_statement(std::make_unique<firebird::Statement>(transaction, sql)), m_pageSize(std::max(1, pageSize)),
      m_mode(mode) {}

PagedResult::~PagedResult() = default;

void PagedResult::open() {
    m_pages.clear();
    m_recent.clear();
    m_knownRows = 0;
    m_atEnd = false;
    m_scrollable = false;
    m_statement->execute(false);
    readSequentialPage();
}

bool PagedResult::becomeScrollable() {
    if (m_scrollable)
        return true;
    if (m_mode == CursorMode::ForwardOnly)
        return false;
    try {
        m_statement->execute(true);
    } catch (const firebird::Error&) {
        // A server without scrollable cursors: go on in order, keeping every row. The
        // statement runs again and the rows already known are passed over.
        m_mode = CursorMode::ForwardOnly;
        m_statement->execute(false);
        for (int i = 0; i < m_knownRows; ++i)
            m_statement->next();
        return false;
    }
    m_scrollable = true;
    return true;
}

PagedResult::Row PagedResult::currentRow() const {
    Row row;
    row.reserve(size_t(m_statement->columnCount()));
    for (int c = 0; c < m_statement->columnCount(); ++c)
        row.push_back(m_statement->value(c));
    return row;
}

// Reads the rows after the known ones, in order, as one page.
void PagedResult::readSequentialPage() {
    if (m_atEnd)
        return;
    const int index = m_knownRows / m_pageSize;
    Page rows;
    rows.reserve(size_t(m_pageSize));
    while (int(rows.size()) < m_pageSize) {
        if (!m_statement->next()) {
            m_atEnd = true;
            break;
        }
        rows.push_back(currentRow());
    }
    m_knownRows += int(rows.size());
    if (!rows.empty())
        remember(index, std::move(rows));
}

bool PagedResult::fetchNextPage() {
    if (m_atEnd)
        return false;
    const int before = m_knownRows;
    if (!m_scrollable && int(m_pages.size()) >= kCachedPages && becomeScrollable()) {
        // The new cursor starts before the first row: move it to the last known one.
        if (!m_statement->fetchAbsolute(m_knownRows)) {
            m_atEnd = true;
            return false;
        }
    } else if (m_scrollable && m_knownRows > 0) {
        // Random reads may have moved the cursor: back to the last known row first.
        if (!m_statement->fetchAbsolute(m_knownRows)) {
            m_atEnd = true;
            return false;
        }
    }
    readSequentialPage();
    return m_knownRows > before;
}

void PagedResult::fetchAll() {
    if (m_atEnd)
        return;
    if (!becomeScrollable()) {
        while (!m_atEnd)
            readSequentialPage();
        return;
    }
    // The last row makes the server buffer them all; then the count is found by halving
    // between a row that exists and one that does not.
    if (!m_statement->fetchLast()) {
        m_atEnd = true;
        return;
    }
    qint64 present = std::max(1, m_knownRows);
    qint64 absent = present * 2;
    while (absent < std::numeric_limits<int>::max() && m_statement->fetchAbsolute(int(absent))) {
        present = absent;
        absent *= 2;
    }
    absent = std::min<qint64>(absent, std::numeric_limits<int>::max());
    while (absent - present > 1) {
        const qint64 middle = present + (absent - present) / 2;
        if (m_statement->fetchAbsolute(int(middle)))
            present = middle;
        else
            absent = middle;
    }
    m_knownRows = int(present);
    m_atEnd = true;
}

void PagedResult::remember(int index, Page rows) {
    m_pages[index] = std::move(rows);
    m_recent.remove(index);
    m_recent.push_front(index);
    if (!m_scrollable)
        return; // rows read in order through a forward-only cursor cannot be read again
    while (int(m_recent.size()) > kCachedPages) {
        m_pages.erase(m_recent.back());
        m_recent.pop_back();
    }
}

PagedResult::Page& PagedResult::page(int index) {
    auto it = m_pages.find(index);
    if (it != m_pages.end()) {
        if (m_recent.front() != index) {
            m_recent.remove(index);
            m_recent.push_front(index);
        }
        return it->second;
    }
    // Only a scrollable cursor gets here: pages read in order are kept until it is one.
    const int first = index * m_pageSize;
    const int count = std::min(m_pageSize, m_knownRows - first);
    Page rows;
    rows.reserve(size_t(std::max(0, count)));
    if (count > 0 && m_statement->fetchAbsolute(first + 1)) {
        rows.push_back(currentRow());
        while (int(rows.size()) < count && m_statement->next())
            rows.push_back(currentRow());
    }
    remember(index, std::move(rows));
    return m_pages[index];
}

QVariant PagedResult::value(int row, int column) {
    if (row < 0 || row >= m_knownRows || column < 0 || column >= m_statement->columnCount())
        return {};
    const Page& rows = page(row / m_pageSize);
    const size_t offset = size_t(row % m_pageSize);
    if (offset >= rows.size())
        return {};
    return rows[offset][size_t(column)];
}

} // namespace brivalo::grid
