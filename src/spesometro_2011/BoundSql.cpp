/*
 * Builds a statement as lines of text joined with newlines, keeping beside them the values of
 * their "?" markers in the order the markers appear, so that value i binds to parameter i. add
 * appends both lists together, in and block produce ready-made pieces, and prepare or bindTo hand
 * the values to a firebird::Statement.
 */
#include "spesometro_2011/BoundSql.h"

#include "platform/firebird/SqlParameters.h"
#include "platform/firebird/Statement.h"

namespace brivalo::spesometro_2011 {

BoundSql& BoundSql::add(const QString& text, const QVariantList& values) {
    m_lines << text;
    m_values << values;
    return *this;
}

BoundSql& BoundSql::add(const BoundSql& other) {
    m_lines << other.m_lines;
    m_values << other.m_values;
    return *this;
}

// For a count of 3 the loop gives "?,?,?". Zero or a negative count gives "NULL", so that a list
// such as "IN (NULL)" still parses.
QString BoundSql::markers(qsizetype count) {
    if (count <= 0)
        return "NULL";
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << "?";
    return list.join(',');
}

BoundSql BoundSql::in(const QString& column, const QStringList& values) {
    // This always-false condition adds no marker and no value, so the markers and values of the
    // statement around it stay in step.
    if (values.isEmpty())
        return BoundSql("(1=0)");
    QVariantList bound;
    for (const QString& v : values)
        bound << v;
    return BoundSql("(" + column + " IN (" + markers(values.size()) + "))", bound);
}

BoundSql BoundSql::block(const BoundSql& body) {
    // The markers of the body, outside its literals and comments, in order, become the
    // block's parameters B0, B1, ...
    int markers = 0;
    const QString replaced = firebird::markersAsVariables(body.text(), "B", &markers);
    QStringList parameters;
    for (int i = 0; i < markers; ++i)
        parameters << QString("B%1 %2=?").arg(i).arg(firebird::blockParameterType(body.m_values.value(i)));
    const QString header =
        parameters.isEmpty() ? "EXECUTE BLOCK" : "EXECUTE BLOCK (" + parameters.join(",") + ")";
    return BoundSql(header + "\n" + replaced, body.m_values);
}

std::unique_ptr<firebird::Statement> BoundSql::prepare(firebird::Transaction& transaction) const {
    auto statement = std::make_unique<firebird::Statement>(transaction, text());
    bindTo(*statement);
    return statement;
}

void BoundSql::bindTo(firebird::Statement& statement) const {
    for (qsizetype i = 0; i < m_values.size(); ++i)
        statement.bind(int(i), m_values[i]);
}

} // namespace brivalo::spesometro_2011
