#pragma once
// The rows of one SELECT, read from the database only as they are needed. Opening reads
// the first page through a forward-only cursor, as cheaply as a plain query; later pages
// are read in order through the same cursor. At most a bounded number of pages is kept:
// a page read long ago, or a page far away, is read again by its position with the same
// statement limited to those rows ("ROWS a TO b"), and the number of rows comes from
// "SELECT COUNT(*)" over the statement. Every statement runs in the same transaction, so
// they all see the same rows (the windows' transactions are snapshots). A table of a
// million rows thus shows its first page without reading the rest and goes to its last
// row without reading the rows in between. Where the statement cannot be limited or
// counted that way, every row read is kept and the count reads to the end.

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
    /// Pages kept in memory.
    static constexpr int kCachedPages = 64;

    enum class Access {
        ByPosition, // far pages and the count come from statements of their own
        InOrderOnly // only the one cursor: every row read is kept
    };

    /// Prepares the statement; throws firebird::Error.
    PagedResult(firebird::Transaction& transaction, const QString& sql, int pageSize = kDefaultPageSize,
                Access access = Access::ByPosition);
    ~PagedResult();

    const std::vector<firebird::ColumnInfo>& columns() const { return m_statement->columns(); }
    /// The same rows without their ordering, for counting them (the statement itself by default).
    void setCountSql(const QString& sql) { m_countSql = sql; }
    /// Binds a "?" marker of the statement (0-based).
    void bind(int index, const QVariant& value);

    /// Runs the statement and reads the first page; throws firebird::Error.
    void open();
    Access access() const { return m_access; }
    /// Whether a page or the count has been read with a statement of its own.
    bool hasReadByPosition() const { return m_readByPosition; }

    /// Rows known so far (all rows once atEnd()).
    int knownRows() const { return m_knownRows; }
    bool atEnd() const { return m_atEnd; }
    /// Reads the page after the rows read in order; false when there was nothing more.
    bool fetchNextPage();
    /// Learns how many rows there are.
    void fetchAll();
    /// A value of a known row (reading its page when it is not in memory); an invalid
    /// QVariant for NULL or a row outside the known ones.
    QVariant value(int row, int column);

private:
    using Row = std::vector<QVariant>;
    using Page = std::vector<Row>;

    static Row rowOf(const firebird::Statement& statement);
    Page& page(int index);
    void remember(int index, Page page);
    void readSequentialPage();
    /// Whether pages may be dropped and read again by position (checked once).
    bool canReadByPosition();
    void bindAll(firebird::Statement& statement) const;

    firebird::Transaction& m_transaction;
    QString m_sql;
    QString m_countSql;
    QVariantList m_parameters;
    std::unique_ptr<firebird::Statement> m_statement;
    std::unique_ptr<firebird::Statement> m_pageStatement; // m_sql limited to rows ? to ?
    int m_pageSize;
    Access m_access;
    bool m_positionChecked = false;
    bool m_readByPosition = false;
    int m_rowsInOrder = 0; // rows read through the forward cursor
    int m_knownRows = 0;
    bool m_atEnd = false;
    bool m_cursorAtEnd = false;
    std::map<int, Page> m_pages;
    std::list<int> m_recent; // page indexes, most recently used first
};

} // namespace brivalo::grid
