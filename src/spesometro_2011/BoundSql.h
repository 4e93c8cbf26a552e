#pragma once
// A statement built a line at a time from the library's own text, with the values of its
// "?" markers beside it in order, so that no outside value ever enters the text: a
// condition on a country code list becomes "(CODICEPAESE IN (?,?,?))" and its three codes.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::spesometro_2011 {

class BoundSql {
public:
    BoundSql() = default;
    explicit BoundSql(const QString& text, const QVariantList& values = {}) { add(text, values); }

    /// Appends a line and the values of its markers.
    BoundSql& add(const QString& text, const QVariantList& values = {});
    BoundSql& add(const BoundSql& other);
    /// "?,?,?" for `count` values (at least one marker: an empty list gives "NULL", which
    /// matches nothing).
    static QString markers(qsizetype count);
    /// "(<column> IN (?,...))" with the values; "(1=0)" for an empty list.
    static BoundSql in(const QString& column, const QStringList& values);
    /// An EXECUTE BLOCK whose text after its parameters is `body` ("RETURNS (...) AS DECLARE
    /// ... BEGIN ... END"), written with "?" markers like any statement. A block's body may not
    /// hold markers: each becomes the block parameter Bn (firebird::markersAsVariables), declared
    /// in the block's header with the type of its value and bound to it.
    static BoundSql block(const BoundSql& body);

    QString text() const { return m_lines.join('\n'); }
    const QVariantList& values() const { return m_values; }

    /// Prepares the statement and binds the values; throws firebird::Error.
    std::unique_ptr<firebird::Statement> prepare(firebird::Transaction& transaction) const;
    /// Binds the values to a statement prepared from this text.
    void bindTo(firebird::Statement& statement) const;

private:
    QStringList m_lines;
    QVariantList m_values;
};

} // namespace brivalo::spesometro_2011
