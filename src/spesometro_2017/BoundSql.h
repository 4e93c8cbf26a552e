#pragma once
// A statement's text built a line at a time with its values beside it: every value is a
// "?" marker in the text and a bound value in the list, in the order of the markers, so
// that statements can be nested (the period's selection inside "WITH REGISTRAZIONI AS(...)",
// twice in a UNION) and the values still meet their markers. Nothing typed by the user
// ever enters the text.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::spesometro2017 {

class BoundSql {
public:
    BoundSql() = default;

    /// Appends a line of fixed text (no markers).
    BoundSql& line(const QString& text);
    /// Appends a line holding one "?" marker, and its value.
    BoundSql& line(const QString& text, const QVariant& value);
    /// Appends another statement's lines and values.
    BoundSql& append(const BoundSql& other);

    const QString& text() const { return m_text; }
    const QVariantList& values() const { return m_values; }

    /// Prepares the statement on the transaction and binds every value. Throws firebird::Error.
    std::unique_ptr<firebird::Statement> prepare(firebird::Transaction& transaction) const;

private:
    QString m_text;
    QVariantList m_values;
};

} // namespace brivalo::spesometro2017
