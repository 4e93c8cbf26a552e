#pragma once
// Writes the records of a separated-values file into an OutputFile, in the form the
// external filing programs read: Windows-1252 (characters outside it folded, see
// FileText.h), one record per line ended by CR LF, every field followed by the separator,
// the last one included, no quoting and no padding; an empty record is an empty line.
//
// Values are never quoted, so a value holding the separator or a line break would shift
// the fields of its record or split it: the writer refuses it with a FileError
// (InvalidValue) naming the record and the field. Callers clean such values as the layout
// says (oneLine() for names, removing the separator from document numbers) before writing.

#include "platform/files/OutputFile.h"
#include "platform/text/Decimal.h"

#include <QDate>
#include <QStringList>

namespace brivalo::files {

class CsvWriter {
public:
    explicit CsvWriter(OutputFile& file, QChar separator = QChar(';'));

    /// Writes the fields of one record (none: an empty line).
    void writeRecord(const QStringList& fields);

    QChar separator() const { return m_separator; }
    /// Lines written, empty ones included.
    qint64 lineCount() const { return m_lines; }

private:
    OutputFile& m_file;
    QChar m_separator;
    qint64 m_lines = 0;
};

/// Text on one line: each CR LF pair, and each CR or LF alone, becomes one blank.
QString oneLine(const QString& text);
/// An amount or rate as "########0.00": two decimals (halves away from zero), "." as the
/// decimal mark whatever the regional settings, no thousands separator, "-" when negative.
QString csvAmount(const text::Decimal& value);
/// A date "dd/mm/yyyy"; an invalid or null date is an empty field.
QString csvDate(const QDate& date);

} // namespace brivalo::files
