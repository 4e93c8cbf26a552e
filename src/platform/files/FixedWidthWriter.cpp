#include "platform/files/FixedWidthWriter.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

namespace brivalo::files {

FixedWidthWriter::FixedWidthWriter(OutputFile& file, RecordFormat format)
    : m_file(file), m_format(std::move(format)) {}

void FixedWidthWriter::write(const RecordLayout& layout, const FieldValues& values) {
    if (layout.length() != m_format.dataLength())
        throw FileError::invalidLayout(layout.name(),
                                       QString("il tracciato copre %1 caratteri, il record ne ha %2")
                                           .arg(layout.length())
                                           .arg(m_format.dataLength()));
    QString record = layout.build(values, m_file.fileName()) + m_format.endMark;
    if (m_format.upperCase)
        record = upperCaseAscii(record);
    const QByteArray bytes = toFileBytes(record) + m_format.lineEnd;
    if (bytes.size() != m_format.recordLength)
        throw FileError::invalidLayout(
            layout.name(),
            QString("record di %1 byte invece di %2").arg(bytes.size()).arg(m_format.recordLength));
    m_file.write(bytes);
    ++m_count;
}

} // namespace brivalo::files
