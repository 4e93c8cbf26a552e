#include "platform/files/ElementRecords.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

namespace brivalo::files {

ElementRecords::ElementRecords(FixedWidthWriter& writer, const RecordLayout& layout,
                               std::function<FieldValues(int)> fixedValues)
    : m_writer(writer), m_layout(layout), m_fixedValues(std::move(fixedValues)) {
    const RecordField* area = layout.elementArea();
    if (!area)
        throw FileError::invalidLayout(layout.name(), "il tracciato non ha un'area di elementi");
    m_areaSource = area->value.source();
    m_codeWidth = area->value.elementCodeWidth();
    m_valueWidth = area->value.elementValueWidth();
    m_slots = area->width / area->value.elementWidth();
    m_upperCase = writer.format().upperCase;
    m_area = QByteArray(area->width, ' ');
}

void ElementRecords::add(const ElementField& element, const QVariant& value) {
    if (element.code.size() != m_codeWidth)
        throw FileError::invalidLayout(m_layout.name(),
                                       QString("codice di elemento \"%1\" di %2 caratteri invece di %3")
                                           .arg(element.code)
                                           .arg(element.code.size())
                                           .arg(m_codeWidth));
    char* const start = m_area.data() + m_areaSize;
    const qsizetype codeSize = putFileBytes(element.code, start, m_upperCase);
    const FittedBytes fitted = element.value.fitBytes(value, m_valueWidth, start + codeSize, m_upperCase);
    if (!fitted.fitted()) {
        const Fitted why = element.value.fit(value, m_valueWidth);
        const QString name = element.code + " " + element.value.displayName();
        if (!why.invalid.isEmpty())
            throw FileError::invalidValue(m_writer.fileName(), m_layout.name(), name, why.text, why.invalid);
        throw FileError::valueDoesNotFit(m_writer.fileName(), m_layout.name(), name,
                                         m_layout.elementArea()->position + int(m_areaSize) + m_codeWidth,
                                         m_valueWidth, why.text);
    }
    // A character outside the basic plane in the code or a constant value would shorten the
    // element: the records that follow would lose their positions.
    if (codeSize + fitted.size != m_codeWidth + m_valueWidth)
        throw FileError::invalidLayout(m_layout.name(), QString("elemento \"%1\" di %2 byte invece di %3")
                                                            .arg(element.code)
                                                            .arg(codeSize + fitted.size)
                                                            .arg(m_codeWidth + m_valueWidth));
    m_areaSize += codeSize + fitted.size;
    ++m_pending;
    ++m_elements;
    if (m_pending == m_slots)
        endRecord();
}

void ElementRecords::endRecord() {
    if (m_pending == 0)
        return;
    const FieldValues values = m_fixedValues ? m_fixedValues(m_records + 1) : FieldValues();
    m_writer.writeRecord(m_layout, values, QByteArrayView(m_area.constData(), m_areaSize));
    m_areaSize = 0;
    m_pending = 0;
    ++m_records;
}

} // namespace brivalo::files
