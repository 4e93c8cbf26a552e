#pragma once
// The text of the files the office sends: Windows-1252 bytes, one byte per character, so
// that a field of w characters is w bytes. A character the code page cannot hold is folded
// to its base letter when it has one in the code page ("ő" -> "o", "ș" -> "s", "Ł" stays
// without one); anything else becomes "?". Folding never changes the number of characters,
// so the positions of a fixed-width record hold.

#include <QByteArray>
#include <QString>
#include <QStringView>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brivalo::files {

/// The character for a file: itself when Windows-1252 holds it, else the single base
/// character of its compatibility decomposition without its marks when the code page holds
/// that, else "?".
QChar foldToCp1252(QChar c);
/// Every character folded as above; the result has as many characters as the text.
QString foldToCp1252(const QString& text);
/// The folded text as Windows-1252 bytes (exactly one byte per character).
QByteArray toFileBytes(const QString& text);
/// The bytes of toFileBytes(upperCase ? upperCaseAscii(text) : text) written at `out`, which
/// has room for text.size() bytes, without building any text: the writers' path. Returns the
/// number of bytes written, one per character (a pair of surrogates is one character).
qsizetype putFileBytes(QStringView text, char* out, bool upperCase);
#if defined(__SSE2__)
/// putPrintableAscii() of eight characters at once. Compared as signed, a character from
/// 0x8000 on is below the blank: one test for both ends of the printable range.
inline bool putEightPrintable(const char16_t* chars, char* out, bool upperCase) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    const __m128i outside =
        _mm_or_si128(_mm_cmplt_epi16(c, _mm_set1_epi16(0x20)), _mm_cmpgt_epi16(c, _mm_set1_epi16(0x7E)));
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16('a' - 1)),
                                        _mm_cmplt_epi16(c, _mm_set1_epi16('z' + 1)));
    c = _mm_sub_epi16(c, _mm_and_si128(lower, _mm_set1_epi16(upperCase ? 'a' - 'A' : 0)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(c, c));
    return _mm_movemask_epi8(outside) == 0;
}
#endif

/// putPrintableAscii() of a text of any length.
bool putPrintableAsciiText(QStringView text, char* out, bool upperCase);

/// The printable ASCII text (no control character, nothing beyond "~") written at `out` as
/// putFileBytes() would write it, in one pass; false, with `out` undefined, for any other
/// text, which then takes the general path.
inline bool putPrintableAscii(QStringView text, char* out, bool upperCase) {
#if defined(__SSE2__)
    // Codes and identifiers of 8 to 16 characters, most texts of a file: the first eight and
    // the last eight, which overlap when there are fewer than sixteen.
    const qsizetype size = text.size();
    if (size >= 8 && size <= 16)
        return putEightPrintable(text.utf16(), out, upperCase) &
               putEightPrintable(text.utf16() + size - 8, out + size - 8, upperCase);
#endif
    return putPrintableAsciiText(text, out, upperCase);
}
/// Letters a to z become A to Z; every other character (accented letters included) stays.
QString upperCaseAscii(QString text);

} // namespace brivalo::files
