#include "platform/files/FixedWidthWriter.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

#include <cstring>

namespace brivalo::files {

FixedWidthWriter::FixedWidthWriter(OutputFile& file, RecordFormat format)
    : m_file(file), m_format(std::move(format)),
      m_recordEnd(toFileBytes(m_format.upperCase ? upperCaseAscii(m_format.endMark) : m_format.endMark) +
                  m_format.lineEnd) {}

void FixedWidthWriter::write(const RecordLayout& layout, const FieldValues& values) {
    writeRecord(layout, values, std::nullopt);
}

void FixedWidthWriter::writeRecord(const RecordLayout& layout, const FieldValues& values,
                                   std::optional<QByteArrayView> elementArea) {
    if (layout.length() != m_format.dataLength())
        throw FileError::invalidLayout(layout.name(),
                                       QString("il tracciato copre %1 caratteri, il record ne ha %2")
                                           .arg(layout.length())
                                           .arg(m_format.dataLength()));
    // The record is built in place at the end of the file; one of the wrong length is taken back.
    const qsizetype room = layout.length() + m_recordEnd.size();
    char* const out = m_file.appendRoom(room);
    qsizetype size = 0;
    try {
        size = layout.encode(values, m_file.fileName(), m_format.upperCase, out, elementArea);
    } catch (...) {
        m_file.takeBack(room);
        throw;
    }
    std::memcpy(out + size, m_recordEnd.constData(), size_t(m_recordEnd.size()));
    size += m_recordEnd.size();
    if (size != m_format.recordLength) {
        m_file.takeBack(room);
        throw FileError::invalidLayout(
            layout.name(), QString("record di %1 byte invece di %2").arg(size).arg(m_format.recordLength));
    }
    ++m_count;
}

} // namespace brivalo::files
