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
    m_record.resize(layout.length() + m_recordEnd.size());
    qsizetype size =
        layout.encode(values, m_file.fileName(), m_format.upperCase, m_record.data(), elementArea);
    std::memcpy(m_record.data() + size, m_recordEnd.constData(), size_t(m_recordEnd.size()));
    size += m_recordEnd.size();
    if (size != m_format.recordLength)
        throw FileError::invalidLayout(
            layout.name(), QString("record di %1 byte invece di %2").arg(size).arg(m_format.recordLength));
    m_record.resize(size);
    m_file.write(m_record);
    ++m_count;
}

} // namespace brivalo::files
