/*
 * Packs elements into the element area of fixed-width records. Each add copies the code into the
 * next free slot, fits the value right after it and calls counted(). counted() advances the fill
 * position and writes the record once its slots are full. refuse() instead blanks the slot again
 * and throws. The area is asked from the writer only when the first element of a record arrives,
 * through area(). It is handed back with closeElementRecord when the record is full or on
 * endRecord, and abandoned when nothing was counted or the object is destroyed mid-record. m_area,
 * m_areaSize and m_pending describe the record being filled and are reset together.
 */
#include "platform/files/ElementRecords.h"

#include "platform/files/FileError.h"
#include "platform/files/FileText.h"

#include <cstring>
#include <utility>

namespace brivalo::files {

ElementRecords::ElementRecords(FixedWidthWriter& writer, const RecordLayout& layout,
                               std::function<FieldValues(int)> fixedValues)
    : m_writer(writer), m_layout(layout), m_fixedValues(std::move(fixedValues)) {
    const RecordField* area = layout.elementArea();
    if (!area)
        throw FileError::invalidLayout(layout.name(), "il tracciato non ha un'area di elementi");
    // Both widths come from the layout's element field; every slot is code width plus value width
    // bytes.
    m_codeWidth = area->value.elementCodeWidth();
    m_valueWidth = area->value.elementValueWidth();
    // Integer division keeps only whole elements: an area of 72 with an element width of 24 gives
    // 3 slots, and any remainder is dropped.
    m_slots = area->width / area->value.elementWidth();
    // The writer's case setting is read once and applied to every code and value written here.
    m_upperCase = writer.format().upperCase;
}

ElementRecords::ElementRecords(FixedWidthWriter& writer, const RecordLayout& layout,
                               const std::vector<ElementField>& table,
                               std::function<FieldValues(int)> fixedValues)
    : ElementRecords(writer, layout, std::move(fixedValues)) {
    // The table is prepared once: each code is checked and turned into file bytes, and the
    // fast-path flags are derived from its value kind. A bad code throws here, before any record
    // is written.
    m_table.reserve(table.size());
    for (const ElementField& element : table)
        m_table.push_back({element, codeBytes(element.code), element.value.isBlankPaddedNumber(),
                           element.value.isBlankPaddedText(), element.value.kind() == ValueKind::Text});
}

ElementRecords::~ElementRecords() {
    // A record still open when the object goes away is dropped, so a partial record never reaches
    // the file.
    if (m_area)
        m_writer.abandonElementRecord();
}

char* ElementRecords::openArea() {
    // The writer builds the area in place at the end of the file, and the returned pointer stays
    // valid until the record is closed or abandoned.
    m_area = m_writer.openElementRecord(m_layout);
    return m_area;
}

QByteArray ElementRecords::codeBytes(const QString& code) const {
    // The width is checked in characters first, then below in bytes.
    if (code.size() != m_codeWidth)
        throw FileError::invalidLayout(m_layout.name(),
                                       QString("codice di elemento \"%1\" di %2 caratteri invece di %3")
                                           .arg(code)
                                           .arg(code.size())
                                           .arg(m_codeWidth));
    QByteArray bytes(code.size(), Qt::Uninitialized);
    // putFileBytes returns how many bytes it wrote, which can be fewer than the characters given.
    bytes.truncate(putFileBytes(code, bytes.data(), m_upperCase));
    // A character outside the basic plane would shorten the element: the records that follow
    // would lose their positions.
    if (bytes.size() != m_codeWidth)
        throw FileError::invalidLayout(m_layout.name(),
                                       QString("codice di elemento \"%1\" di %2 byte invece di %3")
                                           .arg(code)
                                           .arg(bytes.size())
                                           .arg(m_codeWidth));
    return bytes;
}

char* ElementRecords::startElement(const QByteArray& code) {
    // area() opens a new area when none is open; m_areaSize is the count of bytes of elements
    // already counted, so start is the first free slot.
    char* const start = area() + m_areaSize;
    copyCode(code, start, m_codeWidth);
    return start + m_codeWidth;
}

bool ElementRecords::counted(const FittedBytes& fitted) {
    // A character outside the basic plane in a constant value would shorten the element.
    if (!fitted.fitted() || fitted.size != m_valueWidth)
        return false;
    // The fill position moves only after the value fits. With 3 slots, the third counted element
    // calls endRecord(), so the next add opens a new area.
    m_areaSize += m_codeWidth + m_valueWidth;
    ++m_elements;
    if (++m_pending == m_slots)
        endRecord();
    return true;
}

void ElementRecords::refuse(const ElementField& element, const FittedBytes& fitted, const QVariant& value) {
    // The slot holds what was placed of the refused element: blanks again, as the next one expects.
    std::memset(area() + m_areaSize, ' ', size_t(m_codeWidth + m_valueWidth));
    // A value that fitted but with the wrong byte count can only come from the layout, so it is
    // reported as a layout error.
    if (fitted.fitted())
        throw FileError::invalidLayout(m_layout.name(), QString("elemento \"%1\" di %2 byte invece di %3")
                                                            .arg(element.code)
                                                            .arg(m_codeWidth + fitted.size)
                                                            .arg(m_codeWidth + m_valueWidth));
    // The value is fitted again as text only to build the message: either the reason it is
    // invalid, or the whole text that did not fit.
    const Fitted why = element.value.fit(value, m_valueWidth);
    const QString name = element.code + " " + element.value.displayName();
    if (!why.invalid.isEmpty())
        throw FileError::invalidValue(m_writer.fileName(), m_layout.name(), name, why.text, why.invalid);
    // The value's position is the area's position plus the bytes before this slot plus the code.
    // For example, with an area at 90 and 8 + 16 elements, the second slot's value is at 90 + 24 +
    // 8 = 122.
    throw FileError::valueDoesNotFit(m_writer.fileName(), m_layout.name(), name,
                                     m_layout.elementArea()->position + int(m_areaSize) + m_codeWidth,
                                     m_valueWidth, why.text);
}

void ElementRecords::add(const ElementField& element, const QVariant& value) {
    // The untyped path checks and converts the code on every call, unlike the table overloads.
    char* const out = startElement(codeBytes(element.code));
    if (const FittedBytes fitted = element.value.fitBytes(value, m_valueWidth, out, m_upperCase);
        !counted(fitted))
        refuse(element, fitted, value);
}

void ElementRecords::add(size_t index, qint64 number) {
    const PreparedElement& element = m_table.at(index);
    char* const out = startElement(element.codeBytes);
    // The fast path is counted with the full value width, since putDigitsEndingAt fills the slot's
    // tail and leaves the blanks before it.
    if (placeOnBlanks(element, number, out, m_valueWidth) &&
        counted({FittedBytes::Outcome::Fitted, m_valueWidth}))
        return;
    // Digits that did not fit in a blank-padded field are too wide for it.
    const FittedBytes fitted =
        element.digitsOnBlanks ? FittedBytes{FittedBytes::Outcome::TooWide, 0}
                               : element.field.value.fitNumberBytes(number, m_valueWidth, out, m_upperCase);
    if (!counted(fitted))
        refuse(element.field, fitted, number);
}

void ElementRecords::add(size_t index, QStringView text) {
    const PreparedElement& element = m_table.at(index);
    char* const out = startElement(element.codeBytes);
    // Texts that are not printable ASCII, or are longer than the value, fall back to fitTextBytes,
    // which may cut, clean or refuse them.
    if (placeOnBlanks(element, text, out, m_valueWidth, m_upperCase) &&
        counted({FittedBytes::Outcome::Fitted, m_valueWidth}))
        return;
    if (const FittedBytes fitted = element.field.value.fitTextBytes(text, m_valueWidth, out, m_upperCase);
        !counted(fitted))
        refuse(element.field, fitted, text.toString());
}

void ElementRecords::endRecord() {
    // This also covers an empty call with no area, and an area left open by a refused first
    // element.
    if (m_pending == 0) {
        // An area opened for an element that was refused: no record.
        if (m_area)
            m_writer.abandonElementRecord();
        m_area = nullptr;
        return;
    }
    // Records are numbered from 1 among those written here; with no callback the other fields get
    // an empty FieldValues.
    const FieldValues values = m_fixedValues ? m_fixedValues(m_records + 1) : FieldValues();
    // std::exchange hands the area over and clears m_area in one step, so the destructor cannot
    // abandon a record that was already written.
    m_writer.closeElementRecord(m_layout, values, QByteArrayView(std::exchange(m_area, nullptr), m_areaSize));
    m_areaSize = 0;
    m_pending = 0;
    ++m_records;
}

} // namespace brivalo::files
