#include "platform/files/ElementRecords.h"

#include "platform/files/FileError.h"

#include <QStringBuilder>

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
    m_pending.reserve(m_slots);
}

void ElementRecords::add(const ElementField& element, const QVariant& value) {
    if (element.code.size() != m_codeWidth)
        throw FileError::invalidLayout(m_layout.name(),
                                       QString("codice di elemento \"%1\" di %2 caratteri invece di %3")
                                           .arg(element.code)
                                           .arg(element.code.size())
                                           .arg(m_codeWidth));
    const Fitted fitted = element.value.fit(value, m_valueWidth);
    if (!fitted.invalid.isEmpty() || fitted.tooWide) {
        const QString name = element.code + " " + element.value.displayName();
        if (!fitted.invalid.isEmpty())
            throw FileError::invalidValue(m_writer.fileName(), m_layout.name(), name, fitted.text,
                                          fitted.invalid);
        throw FileError::valueDoesNotFit(m_writer.fileName(), m_layout.name(), name,
                                         m_layout.elementArea()->position +
                                             int(m_pending.size()) * (m_codeWidth + m_valueWidth) +
                                             m_codeWidth,
                                         m_valueWidth, fitted.text);
    }
    m_pending.append(element.code % fitted.text); // one allocation of the element's size
    ++m_elements;
    if (m_pending.size() == m_slots)
        endRecord();
}

void ElementRecords::endRecord() {
    if (m_pending.isEmpty())
        return;
    FieldValues values = m_fixedValues ? m_fixedValues(m_records + 1) : FieldValues();
    values.insert(m_areaSource, m_pending);
    m_writer.write(m_layout, values);
    m_pending.clear();
    ++m_records;
}

} // namespace brivalo::files
