/*
 * Turns result values into text and numbers. numberOf reads a double, taking the exact Decimal
 * type first; groupedNumber builds on it for the grouped grid modes by rounding before it formats;
 * displayText chooses between grouping, a blob marker and the host text. rtfToPlainText is a
 * single-pass scanner over RTF source that keeps only the characters a reader sees.
 */
#include "query_tool/ValueFormatting.h"

#include "platform/text/Cp1252.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"

#include <optional>

namespace brivalo::query_tool {

std::optional<double> numberOf(const QVariant& value) {
    // An invalid or null variant gives no number, so groupedNumber returns empty text for it.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.userType() == qMetaTypeId<text::Decimal>())
        return value.value<text::Decimal>().toDouble();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A value that does not convert, such as the text "abc", gives no number rather than 0.
    if (!ok)
        return std::nullopt;
    return number;
}

QString groupedNumber(const QVariant& value, int decimals) {
    text::Decimal amount;
    if (value.userType() == qMetaTypeId<text::Decimal>())
        amount = value.value<text::Decimal>();
    else if (const auto number = numberOf(value))
        amount = text::Decimal::fromDouble(*number);
    else
        return {};
    // Rounding comes before the zero test: 0.004 with two decimals rounds to 0 and shows empty.
    amount = amount.rounded(decimals);
    if (amount.isZero())
        return {};
    return text::formatAmount(amount, decimals);
}

QString displayText(const QVariant& value, const ColumnType& type, int grouping) {
    // Grouping applies only to fractional columns and only for digits 1 and 2; any other digit
    // falls through to the plain text below.
    if (type.isFractional() && (grouping == 1 || grouping == 2))
        return groupedNumber(value, grouping == 1 ? 2 : 0);
    // A non-empty byte array shows the marker "(BLOB)", and an empty one shows empty text.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty() ? QString() : QString("(BLOB)");
    return text::valueToText(value);
}

QString rtfToPlainText(const QString& text) {
    if (!text.startsWith("{\\rtf"))
        return text;
    QString out;
    int depth = 0;
    // Holds the brace depth of the group being skipped, so that groups nested inside it close
    // without ending the skip.
    int skipDepth = -1; // inside a group that holds no text (font table, colours, "{\*...}")
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        // Raw line breaks in RTF source are not text; paragraphs come only from \par and \line.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (skipDepth < 0)
                out += c;
            continue;
        }
        // A lone backslash at the very end stops the scan.
        if (i + 1 >= text.size())
            break;
        const QChar next = text.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            if (skipDepth < 0)
                out += next;
            ++i;
            continue;
        }
        // The two hex digits after \' form one byte, decoded from code page 1252; the test on i +
        // 3 makes sure both digits exist, and i moves past all four characters.
        if (next == '\'' && i + 3 < text.size()) { // \'hh: a byte of the code page
            bool ok = false;
            const int byte = text.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && skipDepth < 0)
                out += text::fromCp1252(QByteArray(1, char(byte)));
            i += 3;
            continue;
        }
        // "\*" starts a destination: everything up to the close of the current group is dropped.
        if (next == '*') {
            skipDepth = depth;
            ++i;
            continue;
        }
        // A control word is its letters, then an optional numeric parameter, then one optional
        // space delimiter: "\fs24 x" gives the word "fs", and scanning resumes at "x".
        qsizetype j = i + 1;
        while (j < text.size() && text.at(j).isLetter())
            ++j;
        const QString word = text.mid(i + 1, j - i - 1);
        while (j < text.size() && (text.at(j).isDigit() || text.at(j) == '-'))
            ++j;
        if (j < text.size() && text.at(j) == ' ')
            ++j;
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")
            skipDepth = depth;
        else if ((word == "par" || word == "line") && skipDepth < 0)
            out += "\r\n";
        else if (word == "tab" && skipDepth < 0)
            out += '\t';
        // j - 1 because the loop's ++i then lands on j.
        i = j - 1;
    }
    // Trailing paragraph breaks are removed, so "Ciao\par}" gives "Ciao".
    while (out.endsWith("\r\n"))
        out.chop(2);
    return out;
}

} // namespace brivalo::query_tool
