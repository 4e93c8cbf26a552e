/*
 * Builds statement text line by line, with bound values kept in marker order. prepare binds them
 * by position 0, 1, …, so appended fragments keep their values aligned with their markers.
 */
#include "spesometro_2017/BoundSql.h"

#include "platform/firebird/Statement.h"

namespace brivalo::spesometro2017 {

BoundSql& BoundSql::line(const QString& text) {
    m_text += text;
    m_text += '\n';
    return *this;
}

BoundSql& BoundSql::line(const QString& text, const QVariant& value) {
    // Each line may carry exactly one marker, or the values would fall out of step with the
    // markers.
    Q_ASSERT(text.count('?') == 1);
    m_values << value;
    return line(text);
}

BoundSql& BoundSql::append(const BoundSql& other) {
    m_text += other.m_text;
    m_values << other.m_values;
    return *this;
}

std::unique_ptr<firebird::Statement> BoundSql::prepare(firebird::Transaction& transaction) const {
    auto statement = std::make_unique<firebird::Statement>(transaction, m_text);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        statement->bind(int(i), m_values[i]);
    return statement;
}

} // namespace brivalo::spesometro2017
