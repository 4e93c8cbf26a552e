#include "platform/files/FixedWidthWriter.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

#include <cstring>
#include <utility>

namespace brivalo::files {

FixedWidthWriter::FixedWidthWriter(OutputFile& file, RecordFormat format)
    : m_file(file), m_format(std::move(format)),
      m_recordEnd(toFileBytes(m_format.upperCase ? upperCaseAscii(m_format.endMark) : m_format.endMark) +
                  m_format.lineEnd) {}

void FixedWidthWriter::write(const RecordLayout& layout, const FieldValues& values) {
    checkCanWrite(layout);
    build(layout, values, m_file.appendRoom(m_format.recordLength), std::nullopt);
}

void FixedWidthWriter::checkCanWrite(const RecordLayout& layout) const {
    if (m_open)
        throw FileError::invalidLayout(layout.name(), "un record di elementi è ancora aperto");
    if (layout.length() != m_format.dataLength())
        throw FileError::invalidLayout(layout.name(),
                                       QString("il tracciato copre %1 caratteri, il record ne ha %2")
                                           .arg(layout.length())
                                           .arg(m_format.dataLength()));
}

char* FixedWidthWriter::openElementRecord(const RecordLayout& layout) {
    checkCanWrite(layout);
    const RecordField* area = layout.elementArea();
    if (!area)
        throw FileError::invalidLayout(layout.name(), "il tracciato non ha un'area di elementi");
    m_open = m_file.appendRoom(m_format.recordLength);
    std::memset(m_open, ' ', size_t(m_format.recordLength));
    return m_open + (area->position - 1);
}

void FixedWidthWriter::closeElementRecord(const RecordLayout& layout, const FieldValues& values,
                                          QByteArrayView elements) {
    char* const out = std::exchange(m_open, nullptr);
    build(layout, values, out, elements);
}

void FixedWidthWriter::abandonElementRecord() {
    if (m_open)
        m_file.takeBack(m_format.recordLength);
    m_open = nullptr;
}

void FixedWidthWriter::build(const RecordLayout& layout, const FieldValues& values, char* out,
                             std::optional<QByteArrayView> elements) {
    // The record is built in place at the end of the file; one of the wrong length is taken back.
    qsizetype size = 0;
    try {
        size = layout.encode(values, m_file.fileName(), m_format.upperCase, out, elements);
    } catch (...) {
        m_file.takeBack(m_format.recordLength);
        throw;
    }
    std::memcpy(out + size, m_recordEnd.constData(), size_t(m_recordEnd.size()));
    size += m_recordEnd.size();
    if (size != m_format.recordLength) {
        m_file.takeBack(m_format.recordLength);
        throw FileError::invalidLayout(
            layout.name(), QString("record di %1 byte invece di %2").arg(size).arg(m_format.recordLength));
    }
    ++m_count;
}

} // namespace brivalo::files
