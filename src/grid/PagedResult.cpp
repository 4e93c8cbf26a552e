#include "grid/PagedResult.h"

#include "platform/firebird/Transaction.h"

#include <algorithm>

namespace brivalo::grid {

PagedResult::PagedResult(firebird::Transaction& transaction, const QString& sql, int pageSize, Access access)
    : m_transaction(transaction), m_sql(sql),
      m_statement(std::make_unique<firebird::Statement>(transaction, sql)), m_pageSize(std::max(1, pageSize)),
      m_access(access) {}

PagedResult::~PagedResult() = default;

void PagedResult::bind(int index, const QVariant& value) {
    if (index >= m_parameters.size())
        m_parameters.resize(index + 1);
    m_parameters[index] = value;
    m_statement->bind(index, value);
}

void PagedResult::bindAll(firebird::Statement& statement) const {
    for (int i = 0; i < m_parameters.size(); ++i)
        statement.bind(i, m_parameters[i]);
}

void PagedResult::open() {
    m_pages.clear();
    m_recent.clear();
    m_rowsInOrder = 0;
    m_knownRows = 0;
    m_atEnd = false;
    m_cursorAtEnd = false;
    m_statement->execute(false);
    readSequentialPage();
}

bool PagedResult::canReadByPosition() {
    if (m_access == Access::InOrderOnly)
        return false;
    if (!m_positionChecked) {
        m_positionChecked = true;
        try {
            m_pageStatement = std::make_unique<firebird::Statement>(m_transaction, m_sql + "\nROWS ? TO ?");
        } catch (const firebird::Error&) {
            m_access = Access::InOrderOnly; // a statement that cannot be limited: keep every row
            return false;
        }
    }
    return m_pageStatement != nullptr;
}

PagedResult::Row PagedResult::rowOf(const firebird::Statement& statement) {
    Row row;
    row.reserve(size_t(statement.columnCount()));
    for (int c = 0; c < statement.columnCount(); ++c)
        row.push_back(statement.value(c));
    return row;
}

// Reads the rows after those read in order, through the forward cursor, as one page.
void PagedResult::readSequentialPage() {
    if (m_cursorAtEnd)
        return;
    const int index = m_rowsInOrder / m_pageSize;
    Page rows;
    rows.reserve(size_t(m_pageSize));
    while (int(rows.size()) < m_pageSize) {
        if (!m_statement->next()) {
            m_cursorAtEnd = true;
            m_atEnd = true;
            break;
        }
        rows.push_back(rowOf(*m_statement));
    }
    m_rowsInOrder += int(rows.size());
    m_knownRows = std::max(m_knownRows, m_rowsInOrder);
    if (!rows.empty())
        remember(index, std::move(rows));
}

bool PagedResult::fetchNextPage() {
    if (m_atEnd)
        return false;
    const int before = m_knownRows;
    readSequentialPage();
    return m_knownRows > before;
}

void PagedResult::fetchAll() {
    if (m_atEnd)
        return;
    if (canReadByPosition()) {
        try {
            firebird::Statement count(m_transaction, "SELECT COUNT(*) FROM (\n" +
                                                         (m_countSql.isEmpty() ? m_sql : m_countSql) + "\n)");
            bindAll(count);
            m_knownRows = std::max(m_knownRows, int(count.scalar().toLongLong()));
            m_atEnd = true;
            m_readByPosition = true;
            return;
        } catch (const firebird::Error&) {
            // not countable this way: read to the end below
        }
    }
    while (!m_cursorAtEnd)
        readSequentialPage();
}

void PagedResult::remember(int index, Page rows) {
    m_pages[index] = std::move(rows);
    m_recent.remove(index);
    m_recent.push_front(index);
    if (int(m_recent.size()) <= kCachedPages || !canReadByPosition())
        return; // rows that cannot be read again are all kept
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
    // A page dropped from memory, or beyond the rows read in order.
    const int first = index * m_pageSize;
    const int count = std::min(m_pageSize, m_knownRows - first);
    Page rows;
    if (count > 0 && canReadByPosition()) {
        rows.reserve(size_t(count));
        bindAll(*m_pageStatement);
        m_pageStatement->bind(int(m_parameters.size()), first + 1);
        m_pageStatement->bind(int(m_parameters.size()) + 1, first + count);
        m_pageStatement->execute(false);
        while (int(rows.size()) < count && m_pageStatement->next())
            rows.push_back(rowOf(*m_pageStatement));
        m_pageStatement->closeCursor();
        m_readByPosition = true;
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
