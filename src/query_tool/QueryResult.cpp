/*
 * Holds the composed statement and the paged reader that shows it. open tries the statement with
 * bound values first and, if the server refuses it and there are values, tries again with them
 * written as literals. m_written records which form succeeded. Reopening, ordering, counting,
 * summing and the export cursor all reuse that form.
 */
#include "query_tool/QueryResult.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::query_tool {

QueryResult::QueryResult(firebird::Transaction& transaction, QObject* parent)
    : QObject(parent), m_transaction(transaction) {}

QueryResult::~QueryResult() = default;

QString QueryResult::sqlText() const {
    // The written form carries its values as literals, so parameters() is empty for it.
    QStringList lines = m_written ? m_statement.writtenLines : m_statement.lines;
    return (lines + m_ordering).join('\n');
}

QVariantList QueryResult::parameters() const {
    return m_written ? QVariantList() : m_statement.parameters;
}

QString QueryResult::writtenText() const {
    return (m_statement.writtenLines + m_ordering).join('\n');
}

void QueryResult::openText(bool written) {
    m_written = written;
    // The reader is opened on a started transaction.
    m_transaction.ensureStarted();
    auto result = std::make_unique<grid::PagedResult>(m_transaction, sqlText(), kPageSize);
    const QVariantList values = parameters();
    for (int i = 0; i < values.size(); ++i)
        result->bind(i, values[i]);
    result->open();
    m_columns = result->columns();
    // m_result is set only after open succeeds, so a failure leaves the result closed.
    m_result = std::move(result);
}

void QueryResult::open(const ComposedStatement& statement) {
    close();
    m_statement = statement;
    try {
        openText(false);
    } catch (const firebird::Error&) {
        // With no values, the literal form would repeat the same text, so the first error is
        // rethrown. Otherwise an error from the retry propagates instead.
        if (m_statement.parameters.isEmpty())
            throw;
        // A value where the server cannot take a parameter ("'A' || X"): the same values
        // written as literals.
        openText(true);
    }
    emit reset();
}

void QueryResult::close() {
    if (!m_result)
        return;
    m_result.reset();
    emit reset();
}

void QueryResult::reopen() {
    m_result.reset();
    openText(m_written);
    emit reset();
}

void QueryResult::setOrdering(const QStringList& lines) {
    m_ordering = lines;
    // With no statement composed, only the ordering is stored.
    if (!m_statement.isEmpty()) {
        m_result.reset();
        openText(m_written);
        emit reset();
    }
}

QString QueryResult::columnName(int column) const {
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].name : QString();
}

ColumnType QueryResult::columnType(int column) const {
    return column >= 0 && column < columnCount() ? columnTypeOf(m_columns[size_t(column)]) : ColumnType{};
}

bool QueryResult::fetchMore() {
    if (!m_result || !m_result->fetchNextPage())
        return false;
    emit rowsFetched();
    return true;
}

QVariant QueryResult::value(int row, int column) const {
    return m_result ? m_result->value(row, column) : QVariant();
}

QString QueryResult::derivedTable() const {
    QStringList names;
    // Fresh names C1..Cn let columns with duplicate or empty names be addressed: three columns
    // give "(\n...\n) T (C1, C2, C3)".
    for (int c = 1; c <= columnCount(); ++c)
        names << "C" + QString::number(c);
    // The ordering is left out of the derived table, since it changes neither the count nor a sum.
    QStringList lines = m_written ? m_statement.writtenLines : m_statement.lines;
    return "(\n" + lines.join('\n') + "\n) T (" + names.join(", ") + ")";
}

qint64 QueryResult::count() {
    firebird::Statement st(m_transaction, "SELECT COUNT(*) FROM " + derivedTable());
    const QVariantList values = parameters();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i, values[i]);
    return st.scalar().toLongLong();
}

QVariant QueryResult::sum(int column) {
    // Result column 0 is C1 in the derived table.
    firebird::Statement st(m_transaction, QString("SELECT SUM(C%1) FROM ").arg(column + 1) + derivedTable());
    const QVariantList values = parameters();
    for (int i = 0; i < values.size(); ++i)
        st.bind(i, values[i]);
    return st.scalar();
}

std::unique_ptr<firebird::Statement> QueryResult::openCursor() const {
    auto st = std::make_unique<firebird::Statement>(m_transaction, sqlText());
    const QVariantList values = parameters();
    for (int i = 0; i < values.size(); ++i)
        st->bind(i, values[i]);
    // The cursor is executed before it is handed over, so the caller only fetches.
    st->execute();
    return st;
}

} // namespace brivalo::query_tool
