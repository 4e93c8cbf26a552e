#pragma once
// Named parameters (":CODICE") in statement text become positional markers ("?"),
// skipping string literals, quoted identifiers and comments. The same names can instead
// become the variables of an EXECUTE BLOCK that declares them as its parameters, so that a
// statement written with named markers runs unchanged inside a block.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace brivalo::firebird {

struct PositionalSql {
    QString sql;       // the text with every ":name" replaced by "?"
    QStringList names; // the name of each marker, in order; "" for a marker written as "?"
};

PositionalSql toPositional(const QString& sql);

/// The text with every ":name" written as a reference to the block variable of that name
/// (:"NAME", upper case), which the statement layer does not take for a parameter; literals,
/// quoted identifiers and comments stay as they are.
QString markersAsVariables(const QString& sql);
/// The same, with each "?" marker also written as a block variable: `<positionalPrefix><n>`,
/// n counting the "?" markers from 0; `positionalCount` receives how many there were.
QString markersAsVariables(const QString& sql, const QString& positionalPrefix, int* positionalCount);

/// The type an EXECUTE BLOCK parameter is declared with to take `value` unchanged: DATE,
/// BIGINT for integers, NUMERIC(18, its scale) for a text::Decimal, and otherwise text in the
/// archive's own character set (that of the columns it is compared with), long enough for
/// the value in any character set (its length in UTF-8 bytes, at least 1).
QString blockParameterType(const QVariant& value);

} // namespace brivalo::firebird
