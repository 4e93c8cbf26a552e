/*
 * Scans condition and formula text, keeping string literals and double-quoted names apart from the
 * code around them. forEachSegment splits text into code, literal and quoted-name pieces, and
 * identifierTokens finds the identifiers in the code pieces. The other scanning helpers build on
 * these two, so words, brackets and keywords inside quotes never count. Built on them are the CALC
 * extraction, the aggregate and generator checks, alias removal, column qualification, the day and
 * month swap in quoted dates, and the lifting of literals into parameters.
 */
#include "query_tool/ConditionText.h"

#include <functional>

namespace brivalo::query_tool {
namespace {

enum class Segment { Code, Literal, QuotedName };

/// Calls `visit` for each piece of the text: code, a string literal with its apostrophes,
/// or a quoted name with its double quotes. An unclosed literal runs to the end.
void forEachSegment(const QString& text, const std::function<void(Segment, qsizetype, qsizetype)>& visit) {
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != '\'' && c != '"') {
            ++i;
            continue;
        }
        if (i > start)
            visit(Segment::Code, start, i - start);
        // Scanning stops at the first quote of the same kind that is not doubled, so 'It''s' stays
        // one literal.
        qsizetype j = i + 1;
        while (j < n) {
            if (text.at(j) == c) {
                if (j + 1 < n && text.at(j + 1) == c) { // a doubled quote inside
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        // An unclosed quote leaves j equal to n, so the piece ends with the text.
        const qsizetype end = std::min(n, j + 1);
        visit(c == '\'' ? Segment::Literal : Segment::QuotedName, i, end - i);
        i = start = end;
    }
    if (n > start)
        visit(Segment::Code, start, n - start);
}

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == '_';
}

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

struct Token {
    qsizetype start;
    qsizetype length;
};

/// The identifiers of the code parts of the text, in order.
std::vector<Token> identifierTokens(const QString& text) {
    std::vector<Token> tokens;
    forEachSegment(text, [&](Segment kind, qsizetype from, qsizetype length) {
        if (kind != Segment::Code)
            return;
        const qsizetype end = from + length;
        qsizetype i = from;
        while (i < end) {
            const QChar c = text.at(i);
            if (c.isDigit()) { // a number: skip it whole (so "1E5" is not an identifier)
                while (i < end && isIdentifierPart(text.at(i)))
                    ++i;
                continue;
            }
            if (!isIdentifierStart(c)) {
                ++i;
                continue;
            }
            const qsizetype s = i;
            while (i < end && isIdentifierPart(text.at(i)))
                ++i;
            tokens.push_back({s, i - s});
        }
    });
    return tokens;
}

QChar nextNonBlank(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (!text.at(i).isSpace())
            return text.at(i);
    return QChar();
}

QChar previousNonBlank(const QString& text, qsizetype before) {
    for (qsizetype i = before - 1; i >= 0; --i)
        if (!text.at(i).isSpace())
            return text.at(i);
    return QChar();
}

/// The position of the whole word (any case) in the code of the text, -1 when absent.
qsizetype findWord(const QString& text, const QString& word) {
    for (const Token& t : identifierTokens(text))
        if (text.mid(t.start, t.length).compare(word, Qt::CaseInsensitive) == 0)
            return t.start;
    return -1;
}

} // namespace

// "\r\n" is replaced first, so such a pair becomes one blank rather than two.
QString lineBreaksToBlanks(QString text) {
    text.replace("\r\n", " ");
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    return text;
}

// Takes up to 255 characters after the first CALC word and cuts them at the first closing bracket
// that has no opening one before it, ignoring brackets in quotes. For example "x CALC A*(B+1)) y"
// gives " A*(B+1)" with its blank. With no such bracket, every character taken is returned.
QString EstraiCalc(const QString& condition) {
    const qsizetype at = findWord(condition, "CALC");
    if (at < 0)
        return {};
    const QString rest = condition.mid(at + 4, 255);
    int depth = 0;
    qsizetype stop = rest.size();
    bool done = false;
    forEachSegment(rest, [&](Segment kind, qsizetype from, qsizetype length) {
        if (done || kind != Segment::Code)
            return;
        for (qsizetype i = from; i < from + length; ++i) {
            if (rest.at(i) == '(') {
                ++depth;
            } else if (rest.at(i) == ')') {
                if (depth == 0) {
                    stop = i;
                    done = true;
                    return;
                }
                --depth;
            }
        }
    });
    return rest.left(stop);
}

QString EstraiExtract(const QString& condition) {
    return findWord(condition, "EXTRACT") >= 0 ? condition.toUpper() : QString();
}

bool isProceduralCalc(const QString& calculated) {
    const QString upper = calculated.toUpper();
    // A plain substring test, so the names also match inside longer words or literals.
    return upper.contains("SOMMAPROG") || upper.contains("INTEROKVR");
}

bool callsAggregate(const QString& text) {
    static const QStringList kAggregates = {"SUM", "COUNT", "MIN", "MAX", "AVG"};
    for (const Token& t : identifierTokens(text)) {
        if (!kAggregates.contains(text.mid(t.start, t.length).toUpper()))
            continue;
        // The name must be followed by "(" after any blanks and must not come after a dot, so "SUM
        // (X)" counts and "T.SUM(X)" does not.
        if (nextNonBlank(text, t.start + t.length) == '(' && previousNonBlank(text, t.start) != '.')
            return true;
    }
    return false;
}

QString replaceSetMarker(const QString& text, const QString& mainTable) {
    // Only the first "(Set)", in any letter case, is replaced; 5 is its length.
    const qsizetype at = text.indexOf("(Set)", 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString out = text;
    out.replace(at, 5, "(\"" + mainTable + "\".\"Set\")");
    return out;
}

QString withoutAlias(const QString& item) {
    qsizetype aliasAt = -1;
    int depth = 0;
    // The last AS word found in code at bracket depth 0 wins, so "A+B AS TOT" gives "A+B" while
    // "CAST(X AS INTEGER)" stays whole.
    forEachSegment(item, [&](Segment kind, qsizetype from, qsizetype length) {
        if (kind != Segment::Code)
            return;
        for (qsizetype i = from; i < from + length; ++i) {
            const QChar c = item.at(i);
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (depth == 0 && (c == 'A' || c == 'a') && i + 1 < from + length &&
                     (item.at(i + 1) == 'S' || item.at(i + 1) == 's') &&
                     (i == 0 || !isIdentifierPart(item.at(i - 1))) &&
                     (i + 2 >= item.size() || !isIdentifierPart(item.at(i + 2))))
                aliasAt = i;
        }
    });
    return (aliasAt < 0 ? item : item.left(aliasAt)).trimmed();
}

// A word is qualified only when it is a column name in any case, does not follow a dot, is not
// followed by "(" or ".", and does not come right after AS. With the column QTA and qualifier T,
// "SUM(QTA) AS QTA" becomes "SUM(T.QTA) AS QTA".
QString qualifyColumns(const QString& text, const QStringList& columns, const QString& qualifier) {
    QString out;
    qsizetype copied = 0;
    QString previousWord;
    for (const Token& t : identifierTokens(text)) {
        const QString word = text.mid(t.start, t.length);
        const bool isColumn = columns.contains(word, Qt::CaseInsensitive);
        const bool qualifies = isColumn && previousNonBlank(text, t.start) != '.' &&
                               nextNonBlank(text, t.start + t.length) != '(' &&
                               nextNonBlank(text, t.start + t.length) != '.' &&
                               previousWord.compare("AS", Qt::CaseInsensitive) != 0;
        previousWord = word;
        if (!qualifies)
            continue;
        out += text.mid(copied, t.start - copied) + qualifier + "." + word;
        copied = t.start + t.length;
    }
    return out + text.mid(copied);
}

QString convertQuotedDates(const QString& text) {
    QString s = text;
    static const int kLayouts[4][2] = {{1, 2}, {2, 2}, {1, 4}, {2, 4}}; // month, year
    qsizetype i = 0;
    while ((i = s.indexOf('/', i)) >= 0) {
        const qsizetype after = s.size() - i - 1;
        int day = 0;
        // A slash is examined only with at least three characters before it and seven after, and a
        // one- or two-digit day must come right after an apostrophe.
        if (i >= 3 && after >= 7)
            day = s.at(i - 2) == '\'' ? 1 : s.at(i - 3) == '\'' ? 2 : 0;
        qsizetype resume = i + 1;
        if (day > 0) {
            // The layouts are tried in order, and the first whose closing apostrophe is in place
            // decides. In "D='05/12/2024'" only the last layout fits, and the text becomes
            // "D='12/05/2024'"; scanning then resumes after that apostrophe.
            for (const auto& layout : kLayouts) {
                const int month = layout[0];
                const int year = layout[1];
                const qsizetype close = i + 1 + month + 1 + year;
                if (close >= s.size() || s.at(close) != '\'')
                    continue;
                if (s.at(i + 1 + month) == '/') { // this layout decides, and its second "/" is there
                    const qsizetype first = i - day;
                    const QString converted =
                        s.mid(i + 1, month) + "/" + s.mid(first, day) + "/" + s.mid(i + 2 + month, year);
                    s.replace(first, close - first, converted);
                    resume = close + 1;
                }
                break;
            }
        }
        i = resume;
    }
    return s;
}

QStringList identifiersOf(const QString& text) {
    QStringList words;
    for (const Token& t : identifierTokens(text))
        words << text.mid(t.start, t.length).toUpper();
    return words;
}

// Looks for GEN_ID, or for NEXT VALUE FOR as three consecutive identifiers, anywhere in the code
// outside quotes.
bool movesGenerator(const QString& text) {
    const QStringList words = identifiersOf(text);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == "GEN_ID")
            return true;
        if (words[i] == "NEXT" && i + 2 < words.size() && words[i + 1] == "VALUE" && words[i + 2] == "FOR")
            return true;
    }
    return false;
}

// Every apostrophe becomes the character U+00B4, so the returned value holds no apostrophe at all.
QString storedText(QString value) {
    return value.replace('\'', QChar(0x00B4));
}

QString sqlLiteral(const QString& value) {
    QString escaped = value;
    escaped.replace('\'', "''");
    return "'" + escaped + "'";
}

LiftedLiterals liftLiterals(const QString& text) {
    LiftedLiterals lifted;
    forEachSegment(text, [&](Segment kind, qsizetype from, qsizetype length) {
        const QString piece = text.mid(from, length);
        if (kind != Segment::Literal) {
            lifted.text += piece;
            lifted.inlineText += piece;
            return;
        }
        // Strips the quotes: an unclosed literal loses only its opening one, and a lone apostrophe
        // at the end yields an empty value. Doubled apostrophes are undone before storedText swaps
        // the rest.
        QString value = piece.mid(1, piece.endsWith('\'') && length > 1 ? length - 2 : length - 1);
        value.replace("''", "'");
        value = storedText(value);
        // Each literal becomes one "?", and its value is appended to values in the same order, so
        // the two match by position.
        lifted.text += "?";
        lifted.values << value;
        lifted.inlineText += sqlLiteral(value);
    });
    return lifted;
}

} // namespace brivalo::query_tool
