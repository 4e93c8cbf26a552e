#pragma once
// The result of a run (TabRispTmp): the composed statement, with an ordering when one is
// set, read a page at a time on the tool's read-only transaction. It opens the statement
// with its values bound, or with the values written as literals when the server cannot
// take them as parameters where the user put them. The row count and the sum of a column
// are asked of the server over the same statement, so they see the rows the grid shows.

#include "grid/PagedResult.h"
#include "query_tool/ColumnType.h"
#include "query_tool/ComposedStatement.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::query_tool {

class QueryResult : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    explicit QueryResult(firebird::Transaction& transaction, QObject* parent = nullptr);
    ~QueryResult() override;

    /// Opens a statement; throws firebird::Error (the last form tried) when the server refuses it.
    void open(const ComposedStatement& statement);
    void close();
    /// Closes and opens the same statement again (the ordering stays).
    void reopen();
    bool isOpen() const { return m_result != nullptr; }

    /// The ordering lines ("ORDER BY" ...), empty for none; reopens an open result. Throws.
    void setOrdering(const QStringList& lines);
    bool isOrdered() const { return !m_ordering.isEmpty(); }

    /// The statement as it runs (ordering included) and its values.
    QString sqlText() const;
    QVariantList parameters() const;
    /// The statement with its values written as literals (ordering included).
    QString writtenText() const;
    const ComposedStatement& statement() const { return m_statement; }

    int columnCount() const { return int(m_columns.size()); }
    QString columnName(int column) const;
    ColumnType columnType(int column) const;
    const std::vector<firebird::ColumnInfo>& columns() const { return m_columns; }

    int knownRows() const { return m_result ? m_result->knownRows() : 0; }
    bool atEnd() const { return !m_result || m_result->atEnd(); }
    bool fetchMore();
    QVariant value(int row, int column) const;

    /// Every row of the result (N.Rec.). Throws firebird::Error.
    qint64 count();
    /// The sum of a column over every row; an invalid QVariant when there is nothing to add. Throws.
    QVariant sum(int column);
    /// A forward-only cursor over the whole result, opened (the export's own reading). Throws.
    std::unique_ptr<firebird::Statement> openCursor() const;
    firebird::Transaction& transaction() const { return m_transaction; }

signals:
    /// Opened, closed or reordered: everything may differ.
    void reset();
    void rowsFetched();

private:
    /// "(<statement>) T (C1, ..., Cn)": the result as a derived table with names of its own.
    QString derivedTable() const;
    void openText(bool written);

    firebird::Transaction& m_transaction;
    ComposedStatement m_statement;
    QStringList m_ordering;
    bool m_written = false;
    std::vector<firebird::ColumnInfo> m_columns;
    mutable std::unique_ptr<grid::PagedResult> m_result;
};

} // namespace brivalo::query_tool
