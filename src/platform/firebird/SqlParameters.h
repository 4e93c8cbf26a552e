#pragma once
// Named parameters (":CODICE") in statement text become positional markers ("?"),
// skipping string literals, quoted identifiers and comments.

#include <QString>
#include <QStringList>

namespace brivalo::firebird {

struct PositionalSql {
    QString sql;       // the text with every ":name" replaced by "?"
    QStringList names; // the name of each marker, in order; "" for a marker written as "?"
};

PositionalSql toPositional(const QString& sql);

} // namespace brivalo::firebird
