/*
 * Composes the whole definition, then either opens it on the result or returns its written text. A
 * refused composition or a server error becomes the syntax message plus its reason, and success
 * returns no message.
 */
#include "query_tool/QueryExecution.h"

#include "platform/firebird/FirebirdError.h"
#include "query_tool/QueryComposer.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ServerErrorText.h"

namespace brivalo::query_tool {
namespace {

QString withReason(const QString& reason) {
    // Two carriage returns put the reason on a paragraph of its own below the syntax message.
    return QString(texts::kCheckSyntax) + "\r\r" + reason;
}

} // namespace

std::optional<QString> EseguiInterrogazione(const QueryDefinition& definition, QueryResult& result) {
    try {
        const ComposedStatement statement = QueryComposer(definition).composeAll();
        result.open(statement);
        return std::nullopt;
    } catch (const CompositionError& e) {
        return withReason(e.detail());
    } catch (const firebird::Error& e) {
        // Leaves the result closed, so the grid shows no rows after a failed run.
        result.close();
        return withReason(italianServerError(e));
    }
}

ClipboardText sqlForClipboard(const QueryDefinition& definition) {
    try {
        QString text = QueryComposer(definition).composeAll().writtenText();
        // "O'NEIL" becomes "O''NEIL"; every apostrophe in the text is doubled, the literals' own
        // quotes included.
        text.replace("'", "''");
        return {text, std::nullopt};
    } catch (const CompositionError& e) {
        return {{}, withReason(e.detail())};
    }
}

} // namespace brivalo::query_tool
