#pragma once
// Running the composed query ("&Esegui Query", EseguiInterrogazione) and the text of
// "Copia Sql nel clipboard": the field table composed block by block, the result opened on
// the tool's read-only transaction. A composition the tool refuses or a statement the
// server refuses gives the syntax message followed by the reason in Italian; the field
// table is left as it was.

#include <QString>
#include <optional>

namespace brivalo::query_tool {

class QueryDefinition;
class QueryResult;

/// Opens the result on the composed statement; the message to show when it fails, nothing on success.
std::optional<QString> EseguiInterrogazione(const QueryDefinition& definition, QueryResult& result);

/// The statement as "Copia Sql nel clipboard" shows it: the values written as literals, every
/// apostrophe doubled; or the message when the field table cannot be composed.
struct ClipboardText {
    QString text;
    std::optional<QString> failure;
};
ClipboardText sqlForClipboard(const QueryDefinition& definition);

} // namespace brivalo::query_tool
