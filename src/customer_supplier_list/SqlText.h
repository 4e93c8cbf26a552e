#pragma once
// A statement built line by line from the library's own fragments, with the values it
// needs kept beside it as named parameters (":ANNO", ":SIGLAC"): outside input never enters
// the text. prepare() gives the statement with every value bound.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::customer_supplier_list {

class SqlText {
public:
    SqlText() = default;
    explicit SqlText(const QString& firstLine) { m_lines << firstLine; }

    SqlText& operator<<(const QString& line) {
        m_lines << line;
        return *this;
    }
    /// The value of the parameter ":name"; a name bound twice keeps its last value.
    SqlText& bind(const QString& name, const QVariant& value);
    /// Appends another statement's lines and values.
    SqlText& append(const SqlText& other);

    /// A copy whose first line starts with `prefix` ("WHERE ", "AND ").
    SqlText prefixed(const QString& prefix) const;
    /// A copy between parentheses.
    SqlText parenthesized() const;
    /// An EXECUTE BLOCK of `body` ("RETURNS (...) AS DECLARE ... BEGIN ... END") whose
    /// parameters are the body's values: each is declared in the block's header with the type
    /// of its value and bound to it, and every ":NAME" of the body, a value or a variable of
    /// the block, reads the block's variable of that name.
    static SqlText block(const SqlText& body);
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString text() const { return m_lines.join('\n'); }
    /// The text with each parameter written as its value (SQL literal), for the log of a
    /// failed statement: "DELETE FROM ELCLIFOR WHERE (ANNO='2024')".
    QString logText() const;
    /// Prepares the statement and binds the values; throws firebird::Error.
    std::unique_ptr<firebird::Statement> prepare(firebird::Transaction& transaction) const;
    /// Binds the values to a statement prepared from text().
    void bindTo(firebird::Statement& statement) const;

private:
    QStringList m_lines;
    QList<QPair<QString, QVariant>> m_values;
};

} // namespace brivalo::customer_supplier_list
