/*
 * Keeps a statement as a list of text lines plus an ordered list of named values, and turns that
 * pair into a prepared firebird::Statement, a log text with the values written in, or an EXECUTE
 * BLOCK around it. The values go through bind(), which replaces a name that is already present. As
 * a result, prepare(), bindTo() and block() see each name at most once.
 */
#include "customer_supplier_list/SqlText.h"

#include "archive/ArchiveInsert.h"
#include "platform/firebird/SqlParameters.h"
#include "platform/firebird/Statement.h"

#include <QRegularExpression>
#include <algorithm>

namespace brivalo::customer_supplier_list {

// A linear search by name. A name already present is overwritten in place, so it keeps its
// position in the list.
SqlText& SqlText::bind(const QString& name, const QVariant& value) {
    for (auto& named : m_values)
        if (named.first == name) {
            named.second = value;
            return *this;
        }
    // New names keep the order of their first binding, which is the order block() declares them
    // in.
    m_values.append({name, value});
    return *this;
}

SqlText& SqlText::append(const SqlText& other) {
    m_lines << other.m_lines;
    // Goes through bind(), so a name that both statements carry ends with the other statement's
    // value instead of appearing twice.
    for (const auto& named : other.m_values)
        bind(named.first, named.second);
    return *this;
}

QString SqlText::logText() const {
    // One pass over the text, so that a value holding ":NAME" is written as it is.
    static const QRegularExpression marker(":([A-Za-z_][A-Za-z0-9_]*)");
    const QString statement = text();
    QString logged;
    qsizetype done = 0;
    // `done` marks the end of the last match. For example, "ANNO=:ANNO" with ANNO bound to "2024"
    // becomes "ANNO=" plus archive::sqlLiteral("2024"), while an unbound ":X" is copied as it is.
    for (auto it = marker.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        logged += statement.mid(done, m.capturedStart() - done);
        const auto named = std::find_if(m_values.begin(), m_values.end(),
                                        [&](const auto& v) { return v.first == m.captured(1); });
        logged += named == m_values.end() ? m.captured() : archive::sqlLiteral(named->second);
        done = m.capturedEnd();
    }
    // Adds the text after the last marker, or the whole text when there is no marker.
    return logged + statement.mid(done);
}

SqlText SqlText::prefixed(const QString& prefix) const {
    SqlText copy = *this;
    // An empty statement stays empty and gets no prefix.
    if (!copy.m_lines.isEmpty())
        copy.m_lines.first().prepend(prefix);
    return copy;
}

SqlText SqlText::parenthesized() const {
    SqlText copy = *this;
    if (!copy.m_lines.isEmpty()) {
        // Only the first and last lines change, so "A=1" becomes "(A=1)" and a multi-line text
        // keeps its inner lines.
        copy.m_lines.first().prepend('(');
        copy.m_lines.last().append(')');
    }
    return copy;
}

SqlText SqlText::block(const SqlText& body) {
    QStringList parameters;
    for (const auto& [name, value] : body.m_values)
        parameters << name + " " + firebird::blockParameterType(value) + "=:" + name;
    // A body with no values gets a header without a parameter list.
    SqlText block(parameters.isEmpty() ? "EXECUTE BLOCK" : "EXECUTE BLOCK (" + parameters.join(",\n") + ")");
    block << firebird::markersAsVariables(body.text());
    // Keeping the values lets prepare() bind the header's ":NAME" markers.
    block.m_values = body.m_values;
    return block;
}

std::unique_ptr<firebird::Statement> SqlText::prepare(firebird::Transaction& transaction) const {
    auto statement = std::make_unique<firebird::Statement>(transaction, text());
    bindTo(*statement);
    return statement;
}

void SqlText::bindTo(firebird::Statement& statement) const {
    for (const auto& named : m_values)
        statement.bind(named.first, named.second);
}

} // namespace brivalo::customer_supplier_list
