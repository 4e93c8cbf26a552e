#pragma once
// The server's refusal of a composed statement, told in Italian: the kind of fault (an
// unknown word, column or table, an ambiguous name, a value that cannot be converted, an
// item outside the grouping, a write refused by the read-only transaction) with the part
// of the statement the server names. A fault the text does not know keeps the server's
// own words after a general Italian sentence.

#include <QString>

namespace brivalo::firebird {
class Error;
}

namespace brivalo::query_tool {

QString italianServerError(const firebird::Error& error);

} // namespace brivalo::query_tool
