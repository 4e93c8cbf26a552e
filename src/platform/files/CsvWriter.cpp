/*
 * Implements the separated-values writer and the helpers that format amounts, dates and one-line
 * texts for its fields. writeRecord checks every field before anything is written, so a refused
 * record leaves no partial line and does not advance the line count.
 */
#include "platform/files/CsvWriter.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

namespace brivalo::files {

CsvWriter::CsvWriter(OutputFile& file, QChar separator) : m_file(file), m_separator(separator) {}

void CsvWriter::writeRecord(const QStringList& fields) {
    // The 1-based number the record will have, used in error messages. m_lines changes only after
    // the write.
    const qint64 line = m_lines + 1;
    QString record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& value = fields[i];
        const QString name = QString("%1 della riga %2").arg(i + 1).arg(line);
        if (value.contains(m_separator))
            throw FileError::invalidValue(m_file.fileName(), QString("riga %1").arg(line), name, value,
                                          QString("contiene il separatore \"%1\"").arg(m_separator));
        // The message shows the value through oneLine(), so the error text itself stays on one
        // line.
        if (value.contains('\r') || value.contains('\n'))
            throw FileError::invalidValue(m_file.fileName(), QString("riga %1").arg(line), name,
                                          oneLine(value), "contiene un a capo");
        record += value;
        // The separator follows every field, the last one too: {"A","B"} with ';' gives "A;B;" and
        // then CR LF, while no fields give an empty line.
        record += m_separator;
    }
    m_file.write(toFileBytes(record) + "\r\n");
    ++m_lines;
}

QString oneLine(const QString& text) {
    QString out = text;
    // Pairs are replaced first, so "a\r\nb" becomes "a b" with one blank, not two.
    out.replace("\r\n", " ");
    out.replace('\r', ' ');
    out.replace('\n', ' ');
    return out;
}

QString csvAmount(const text::Decimal& value) {
    return value.rounded(2).toString(QChar('.')); // a value that rounds to zero has no sign
}

QString csvDate(const QDate& date) {
    // Qt's "dd/MM/yyyy" zero-pads day and month, so the field always has the same shape.
    return date.isValid() ? date.toString("dd/MM/yyyy") : QString();
}

} // namespace brivalo::files
