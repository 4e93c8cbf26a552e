#include "platform/files/FileText.h"

#include "platform/text/Cp1252.h"

#include <algorithm>
#include <array>

namespace brivalo::files {

namespace {

/// Characters the code page holds at the same value as Unicode (ASCII and Latin-1): nearly
/// every character of a file, answered without looking further.
bool isLatin1Part(QChar c) {
    return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
}

} // namespace

QChar foldToCp1252(QChar c) {
    if (isLatin1Part(c))
        return c;
    if (c.isSurrogate())
        return QChar('?');
    if (text::fitsCp1252(QString(c)))
        return c;
    QString base;
    for (QChar part : QString(c).normalized(QString::NormalizationForm_KD))
        if (!part.isMark())
            base.append(part);
    if (base.size() == 1 && text::fitsCp1252(base))
        return base.front();
    return QChar('?');
}

QString foldToCp1252(const QString& text) {
    if (std::all_of(text.begin(), text.end(), isLatin1Part))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one character for the reader: one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(foldToCp1252(text[i]));
    }
    return out;
}

QByteArray toFileBytes(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(putFileBytes(text, bytes.data(), false));
    return bytes;
}

namespace {

/// putFileBytes() for text beyond ASCII, kept apart so that the loop for ASCII stays small.
[[gnu::noinline]] qsizetype putFoldedBytes(QStringView text, char* out, bool upperCase) {
    char* next = out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The Latin-1 part of the code page has the same byte as its Unicode value.
        if (isLatin1Part(c)) {
            const char16_t u = c.unicode();
            *next++ = char(upperCase && u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
            continue;
        }
        // A character outside the basic plane is one character for the reader: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *next++ = text::toCp1252(QString(foldToCp1252(text[i]))).front();
    }
    return next - out;
}

} // namespace

qsizetype putFileBytes(QStringView text, char* out, bool upperCase) {
    // Nearly every character of a file is ASCII: a table gives its byte, upper-cased or not.
    static constexpr auto ascii = [](bool upper) {
        std::array<char, 0x80> table{};
        for (int c = 0; c < 0x80; ++c)
            table[size_t(c)] = char(upper && c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        return table;
    };
    static constexpr std::array<char, 0x80> asIs = ascii(false), upper = ascii(true);
    // Locals, not the view's members: the bytes written could otherwise alias them.
    const char* const table = (upperCase ? upper : asIs).data();
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80)
            return i + putFoldedBytes(text.sliced(i), out + i, upperCase);
        out[i] = table[c];
    }
    return size;
}

QString upperCaseAscii(QString text) {
    for (QChar& c : text)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

} // namespace brivalo::files
