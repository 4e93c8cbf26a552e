#pragma once
// The text of the files the office sends: Windows-1252 bytes, one byte per character, so
// that a field of w characters is w bytes. A character the code page cannot hold is folded
// to its base letter when it has one in the code page ("ő" -> "o", "ș" -> "s", "Ł" stays
// without one); anything else becomes "?". Folding never changes the number of characters,
// so the positions of a fixed-width record hold.

#include <QByteArray>
#include <QString>
#include <QStringView>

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
/// The printable ASCII text (no control character, nothing beyond "~") written at `out` as
/// putFileBytes() would write it, in one pass; false, with `out` undefined, for any other
/// text, which then takes the general path.
bool putPrintableAscii(QStringView text, char* out, bool upperCase);
/// Letters a to z become A to Z; every other character (accented letters included) stays.
QString upperCaseAscii(QString text);

} // namespace brivalo::files
