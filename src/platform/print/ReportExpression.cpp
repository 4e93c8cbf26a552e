/*
 * Evaluates the texts of a report definition. A small parser reads a text from left to right,
 * turns each term (literal, number, field name or function call) into text and joins the terms
 * with "+" as plain concatenation, never arithmetic. conditionHolds splits a condition at its
 * first "=" or "<>" outside quotes and compares the texts of the two sides. Unreadable input
 * throws ExpressionError.
 */
#include "platform/print/ReportExpression.h"

namespace brivalo::print {
namespace {

class Parser {
public:
    // The parser keeps references to the text and the context, so it must not outlive them;
    // evaluate uses it within a single statement.
    Parser(const QString& text, const ExpressionContext& context) : m_text(text), m_context(context) {}

    // Terms are joined as text: "1"+"2" gives "12". A blank text gives an empty result, and a
    // trailing "+" fails in term as a missing term.
    QString parse() {
        skipBlanks();
        if (atEnd())
            return {};
        QString result = term();
        skipBlanks();
        while (!atEnd()) {
            if (m_text[m_at] != '+')
                fail("atteso \"+\"");
            ++m_at;
            result += term();
            skipBlanks();
        }
        return result;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    void skipBlanks() {
        while (!atEnd() && m_text[m_at].isSpace())
            ++m_at;
    }
    [[noreturn]] void fail(const QString& why) const {
        throw ExpressionError(
            QString("espressione non valida nella definizione di stampa (%1, posizione %2): %3")
                .arg(why)
                .arg(m_at + 1)
                .arg(m_text)
                .toStdString());
    }
    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '.'; }

    QString term() {
        skipBlanks();
        if (atEnd())
            fail("termine mancante");
        const QChar c = m_text[m_at];
        if (c == '"' || c == '\'')
            return literal(c);
        // Digits are checked before name characters, so a term starting with a digit is always a
        // number. In "1abc" the number ends at "a", and parse then fails expecting "+".
        if (c.isDigit())
            return number();
        if (isNameChar(c))
            return name();
        fail(QString("carattere inatteso \"%1\"").arg(c));
    }

    QString literal(QChar quote) {
        // A literal has no escapes: it ends at the next quote of the same kind, so a single-quoted
        // literal may hold double quotes.
        const qsizetype end = m_text.indexOf(quote, m_at + 1);
        if (end < 0)
            fail("testo senza virgolette di chiusura");
        const QString value = m_text.mid(m_at + 1, end - m_at - 1);
        m_at = end + 1;
        return value;
    }

    QString number() {
        const qsizetype start = m_at;
        // Digits and dots are taken as written, unchecked: "1.2.3" stays "1.2.3".
        while (!atEnd() && (m_text[m_at].isDigit() || m_text[m_at] == '.'))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    QString name() {
        const qsizetype start = m_at;
        // '$' and '.' are name characters, so "Page$" and "a.b" are each read as one word.
        while (!atEnd() && isNameChar(m_text[m_at]))
            ++m_at;
        const QString word = m_text.mid(start, m_at - start);
        skipBlanks();
        if (!atEnd() && m_text[m_at] == '(')
            return function(word);
        // True and False are kept as written and are tested before any field lookup, so a field
        // with one of those names cannot be reached.
        if (word.compare("True", Qt::CaseInsensitive) == 0 || word.compare("False", Qt::CaseInsensitive) == 0)
            return word;
        // Without a field function every name counts as missing. A missing field throws at once,
        // without the position that fail adds.
        const std::optional<QString> value = m_context.field ? m_context.field(word) : std::nullopt;
        if (!value)
            throw ExpressionError(QString("la definizione di stampa nomina il campo %1, che i dati non hanno")
                                      .arg(word)
                                      .toStdString());
        return *value;
    }

    QString function(const QString& word) {
        ++m_at; // "("
        QString argument;
        skipBlanks();
        // The argument is a single term, not a "+" expression; Page$ and TotalPages$ read it but
        // ignore it.
        if (!atEnd() && m_text[m_at] != ')')
            argument = term();
        skipBlanks();
        if (atEnd() || m_text[m_at] != ')')
            fail("\")\" mancante");
        ++m_at;
        if (word.compare("Page$", Qt::CaseInsensitive) == 0)
            return QString::number(m_context.page);
        if (word.compare("TotalPages$", Qt::CaseInsensitive) == 0)
            return QString::number(m_context.totalPages);
        if (word.compare("Chr$", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int code = argument.toInt(&ok);
            // Only codes 1 to 65535 are accepted. The argument may be a number or a quoted text of
            // digits: Chr$(34) and Chr$("34") give the same character.
            if (!ok || code <= 0 || code > 0xFFFF)
                fail("codice di carattere non valido");
            return QString(QChar(code));
        }
        fail("funzione sconosciuta " + word);
    }

    const QString& m_text;
    const ExpressionContext& m_context;
    qsizetype m_at = 0;
};

} // namespace

QString evaluate(const QString& expression, const ExpressionContext& context) {
    return Parser(expression, context).parse();
}

bool conditionHolds(const QString& condition, const ExpressionContext& context) {
    const QString text = condition.trimmed();
    // The first "=" or "<>" outside a quoted literal splits the two sides.
    QChar quote;
    // Characters between matching quotes are skipped, so in TITOLO="a=b" only the first "="
    // splits. A "<" without ">" after it is no split and is left to evaluate.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=' || (c == '<' && i + 1 < text.size() && text[i + 1] == '>')) {
            const qsizetype width = c == '=' ? 1 : 2;
            const bool same = evaluate(text.left(i), context) == evaluate(text.mid(i + width), context);
            return c == '=' ? same : !same;
        }
    }
    // With no comparison, an empty condition holds and a non-empty one that gives "" does not;
    // otherwise only "0" or "False" in any case stop it. A field TIPO with value "" makes the
    // condition TIPO fail.
    const QString value = evaluate(text, context).trimmed();
    return !(value.isEmpty() ? !text.isEmpty()
                             : value == "0" || value.compare("False", Qt::CaseInsensitive) == 0);
}

QString literalExpression(const QString& text) {
    QString out = "\"";
    for (QChar c : text) {
        // Example: Ditta "Rossi" becomes "Ditta "+Chr$(34)+"Rossi"+Chr$(34)+"", which evaluate
        // turns back into the same text.
        if (c == '"')
            out += "\"+Chr$(34)+\"";
        else if (c.unicode() < 0x20)
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

} // namespace brivalo::print
