#pragma once
// The rows of one SELECT, read from the database only as they are needed. Opening reads
// the first page through a forward-only cursor, as cheaply as a plain query; later pages
// are read in order and kept. When more rows than a bounded number of pages are wanted,
// or a jump to the end, the statement runs again with a scrollable cursor (in the same
// transaction, so on the same rows) and from then on any page is read by its position
// and only the most recently used pages are kept: a table of a million rows shows its
// first page without reading the rest and can still be scrolled to its end. Where the
// server offers only forward-only cursors every row read is kept.

#include "platform/firebird/Statement.h"

#include <QVariant>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::grid {

class PagedResult {
public:
    static constexpr int kDefaultPageSize = 100;
    /// Pages kept in memory once the cursor is scrollable; also the pages read in order
    /// before it becomes so.
    static constexpr int kCachedPages = 64;

    enum class CursorMode {
        Scrollable,  // forward-only at first, scrollable when rows far away are wanted
        ForwardOnly, // never scrollable: every row read is kept
    };

    /// Prepares the statement; throws firebird::Error.
    PagedResult(firebird::Transaction& transaction, const QString& sql, int pageSize = kDefaultPageSize,
                CursorMode mode = CursorMode::Scrollable);
    ~PagedResult();

    const std::vector<firebird::ColumnInfo>& columns() const { return m_statement->columns(); }
    void bind(int index, const QVariant& value) { m_statement->bind(index, value); }

    /// Runs the statement and reads the first page; throws firebird::Error.
    void open();
    CursorMode mode() const { return m_mode; }
    /// Whether the cursor is now scrollable.
    bool isScrollable() const { return m_scrollable; }

    /// Rows known so far (all rows once atEnd()).
    int knownRows() const { return m_knownRows; }
    bool atEnd() const { return m_atEnd; }
    /// Reads the page after the known rows; false when there was nothing more.
    bool fetchNextPage();
    /// Learns how many rows there are (reads to the end).
    void fetchAll();
    /// A value of a known row (reading its page when it is not in memory); an invalid
    /// QVariant for NULL or a row outside the known ones.
    QVariant value(int row, int column);

private:
    using Row = std::vector<QVariant>;
    using Page = std::vector<Row>;

    Row currentRow() const;
    Page& page(int index);
    void remember(int index, Page page);
    void readSequentialPage();
    /// Runs the statement again with a scrollable cursor; false when the server has none.
    bool becomeScrollable();

    std::unique_ptr<firebird::Statement> m_statement;
    int m_pageSize;
    CursorMode m_mode;
    bool m_scrollable = false;
    int m_knownRows = 0;
    bool m_atEnd = false;
    std::map<int, Page> m_pages;
    std::list<int> m_recent; // page indexes, most recently used first
};

} // namespace brivalo::grid
