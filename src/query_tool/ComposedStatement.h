#pragma once
// A statement the query tool composed, in two forms kept in step line by line: with the
// values of the conditions as bound parameters ("?"), and with the same values written as
// literals (what "Copia Sql nel clipboard" shows, and what runs when the server cannot
// take a value as a parameter in its place).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

namespace brivalo::query_tool {

/// A piece of statement text in both forms.
struct SqlText {
    QString bound;
    QString written;
    QVariantList values;

    SqlText() = default;
    SqlText(const QString& plain) : bound(plain), written(plain) {} // NOLINT: plain text is both forms
    SqlText(const char* plain) : SqlText(QString::fromUtf8(plain)) {}
    SqlText(QString boundText, QString writtenText, QVariantList boundValues)
        : bound(std::move(boundText)), written(std::move(writtenText)), values(std::move(boundValues)) {}

    SqlText& operator+=(const SqlText& other);
    friend SqlText operator+(SqlText a, const SqlText& b) { return a += b; }
};

struct ComposedStatement {
    QStringList lines;
    QVariantList parameters;
    QStringList writtenLines;

    void addLine(const SqlText& line);
    /// Another statement after this one, with a line between them ("UNION ALL").
    void append(const ComposedStatement& other, const QString& separatorLine);
    QString text() const { return lines.join('\n'); }
    QString writtenText() const { return writtenLines.join('\n'); }
    bool isEmpty() const { return lines.isEmpty(); }
};

/// A field table that cannot become a statement: a name the archive does not have, a join
/// without keys, a condition that would call a procedure. `detail` says what, in Italian.
class CompositionError : public std::runtime_error {
public:
    explicit CompositionError(const QString& detail)
        : std::runtime_error(detail.toStdString()), m_detail(detail) {}
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

} // namespace brivalo::query_tool
