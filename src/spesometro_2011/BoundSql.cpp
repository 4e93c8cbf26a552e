#include "spesometro_2011/BoundSql.h"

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

QString BoundSql::markers(qsizetype count) {
    if (count <= 0)
        return "NULL";
    QStringList list;
    for (qsizetype i = 0; i < count; ++i)
        list << "?";
    return list.join(',');
}

BoundSql BoundSql::in(const QString& column, const QStringList& values) {
    if (values.isEmpty())
        return BoundSql("(1=0)");
    QVariantList bound;
    for (const QString& v : values)
        bound << v;
    return BoundSql("(" + column + " IN (" + markers(values.size()) + "))", bound);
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
