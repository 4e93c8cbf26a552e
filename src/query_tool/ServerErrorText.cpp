/*
 * Turns a Firebird error into Italian. Each kTranslations entry is tried in order against the
 * error's technical text. The first match wins: its captures, trimmed, fill %1 onward in the
 * Italian template, and a full stop is appended. With no match, the result is the error's own user
 * message followed by the technical text's last line in parentheses, with any leading '-' removed.
 */
#include "query_tool/ServerErrorText.h"

#include "platform/firebird/FirebirdError.h"

#include <QRegularExpression>

namespace brivalo::query_tool {
namespace {

struct Translation {
    const char* pattern; // matched against the server's text
    const char* italian; // %1, %2, %3: the pattern's captures
};

// The status lines of the server's text are joined by line breaks, each after the first
// starting with "-".
const Translation kTranslations[] = {
    {R"(Token unknown - line (\d+), column (\d+)\s*-\s*([^\n]*))",
     "Parola non riconosciuta alla riga %1, colonna %2: %3"},
    {R"(Unexpected end of command - line (\d+), column (\d+))",
     "Condizione incompleta: il comando finisce alla riga %1, colonna %2"},
    {R"(Column unknown\s*-\s*([^\n]*))", "Campo sconosciuto: %1"},
    {R"(Table unknown\s*-\s*([^\n]*))", "Tabella sconosciuta: %1"},
    {R"(Procedure unknown\s*-\s*([^\n]*))", "Procedura sconosciuta: %1"},
    {R"(Function unknown\s*-\s*([^\n]*))", "Funzione sconosciuta: %1"},
    {R"(Ambiguous field name between ([^\n]*))",
     "Nome di campo ambiguo tra %1: indicare la tabella (XX. o la lettera)"},
    {R"re(conversion error from string "([^"]*)")re",
     "Il valore \"%1\" non è convertibile nel tipo del campo"},
    {R"(attempted update during read-only transaction)",
     "La query può solo leggere l'archivio: la condizione tenta di modificarlo"},
    {R"(not contained in either an aggregate function or the GROUP BY clause)",
     "Un campo non è né in una funzione di somma o conteggio né nel raggruppamento"},
    {R"(Cannot use an aggregate function in a WHERE clause)",
     "Le funzioni di somma o conteggio non si possono usare nelle condizioni"},
    {R"(Data type unknown)", "Tipo di dato non determinabile"},
    {R"(Arithmetic overflow or division by zero)",
     "Superamento della capacità numerica o divisione per zero"},
    {R"(string right truncation)", "Valore troppo lungo per il campo"},
    {R"(Invalid command\s*-\s*([^\n]*))", "Comando non valido: %1"},
};

} // namespace

QString italianServerError(const firebird::Error& error) {
    const QString technical = error.technical();
    // Order matters, because only the first matching entry is used.
    for (const Translation& t : kTranslations) {
        const QRegularExpression re(QString::fromUtf8(t.pattern));
        const QRegularExpressionMatch m = re.match(technical);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(t.italian);
        // Example: the technical text "Column unknown\n-XX.NOME" matches the third pattern, since
        // \s* also spans the line break. The capture is "XX.NOME", giving "Campo sconosciuto:
        // XX.NOME.".
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i).trimmed());
        return text + ".";
    }
    // Example: for "...\n-Some detail", the last section is "-Some detail", which becomes "Some
    // detail". An empty technical text leaves only the user message.
    QString last = technical.section('\n', -1).trimmed();
    if (last.startsWith('-'))
        last = last.mid(1);
    return error.userMessage() + (last.isEmpty() ? QString() : " (" + last + ")");
}

} // namespace brivalo::query_tool
