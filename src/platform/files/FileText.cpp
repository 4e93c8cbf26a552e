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

namespace {

/// The byte of each ASCII character, upper-cased or not: nearly every character of a file.
const char* asciiBytes(bool upperCase) {
    static constexpr auto table = [](bool upper) {
        std::array<char, 0x80> bytes{};
        for (int c = 0; c < 0x80; ++c)
            bytes[size_t(c)] = char(upper && c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        return bytes;
    };
    static constexpr std::array<char, 0x80> asIs = table(false), upper = table(true);
    return (upperCase ? upper : asIs).data();
}

} // namespace

qsizetype putFileBytes(QStringView text, char* out, bool upperCase) {
    // Locals, not the view's members: the bytes written could otherwise alias them.
    const char* const table = asciiBytes(upperCase);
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

bool putPrintableAsciiText(QStringView text, char* out, bool upperCase) {
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (size >= 8) {
        for (; i + 8 <= size; i += 8)
            if (!putEightPrintable(chars + i, out + i, upperCase))
                return false;
        // The last characters as the last eight, overlapping what is already written.
        return i == size || putEightPrintable(chars + size - 8, out + size - 8, upperCase);
    }
#endif
    const char* const table = asciiBytes(upperCase);
    for (; i < size; ++i) {
        const char16_t c = chars[i];
        if (c < 0x20 || c >= 0x7F)
            return false;
        out[i] = table[c];
    }
    return true;
}

QString upperCaseAscii(QString text) {
    for (QChar& c : text)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

} // namespace brivalo::files
