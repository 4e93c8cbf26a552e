#pragma once
// Values from the archive, the company table and the window as fields of the four files of
// the 2017 communication. The files are separated by ";" without quoting, so a ";" or a
// line break inside a value would shift the fields of its record or split it: every text
// field loses its ";" and has each line break (CR LF, CR or LF) made one blank.

#include <QString>

namespace brivalo::spesometro2017 {

/// Any text field: line breaks made blanks, every ";" removed.
QString fieldText(const QString& value);
/// A surname or first name: ";" removed, cut to its first `length` characters, then line
/// breaks made blanks (a CR LF pair counts two characters before it becomes one blank).
QString fieldName(const QString& value, int length);
/// A document number: in upper case, every "E" made "_", ";" removed, line breaks made blanks.
QString fieldDocumentNumber(const QString& value);

} // namespace brivalo::spesometro2017
