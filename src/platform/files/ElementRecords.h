#pragma once
// Detail records that pack elements into a fixed area: an element is a field code
// followed by its value fitted to the value width (8 + 16 characters in the telematic
// files), and the record's layout has one element area (field::elements) that holds a
// whole number of them. Elements are appended one after the other; when the area is full
// the record is written and the next element starts a new record, so one subject can
// start in one record and end in the next. endRecord() closes a record early (a record per
// group of subjects); the last record's unused slots are blanks.
//
// The other fields of each record (record type, module number, the declarant) come from
// `fixedValues`, called with the 1-based number of the record among those written here.
// Elements are fitted straight into the bytes of the area (FieldValue::fitBytes): adding
// one builds no text. A writer that adds the elements of one table row after row gives the
// table to the constructor: its codes are checked and turned into file bytes once, and the
// typed add() overloads take an element by its index in the table, without a QVariant.

#include "platform/files/FileText.h"
#include "platform/files/FixedWidthWriter.h"

#include <QByteArray>
#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace brivalo::files {

/// One line of an element table: the code and how its value is fitted.
struct ElementField {
    QString code;
    FieldValue value;
};

class ElementRecords {
public:
    /// Throws FileError (InvalidLayout) when the layout has no element area.
    ElementRecords(FixedWidthWriter& writer, const RecordLayout& layout,
                   std::function<FieldValues(int recordNumber)> fixedValues = {});
    /// The same, with the element table the typed add() overloads index; throws FileError
    /// (InvalidLayout) also for a code of the table that is not exactly the code width.
    ElementRecords(FixedWidthWriter& writer, const RecordLayout& layout,
                   const std::vector<ElementField>& table,
                   std::function<FieldValues(int recordNumber)> fixedValues = {});
    /// Elements not yet written when the records are left without endRecord() are dropped:
    /// nothing of their record reaches the file.
    ~ElementRecords();
    ElementRecords(const ElementRecords&) = delete;
    ElementRecords& operator=(const ElementRecords&) = delete;

    /// Appends an element; throws FileError when the code is not exactly the code width
    /// (InvalidLayout) or the value does not fit (see FieldValue; the field is named by
    /// its code and source).
    void add(const ElementField& element, const QVariant& value);
    void add(const QString& code, const FieldValue& format, const QVariant& value) {
        add(ElementField{code, format}, value);
    }
    /// Appends element `index` of the table with a whole number, or with a text.
    void add(size_t index, qint64 number);
    void add(size_t index, QStringView text);
    /// Appends the elements one row gives, in table order: bit i of `present` for element i
    /// of the table. `row.text(i)` gives the value of an element of text, `row.number(i)` the
    /// whole number of any other. A row whose elements all fit in the record being filled,
    /// without filling it, is placed in one pass: most rows of a file.
    template <typename Row> void addRow(quint32 present, const Row& row);
    /// Writes the record being filled, when it holds an element; the next element starts a new one.
    void endRecord();

    int elementsPerRecord() const { return m_slots; }
    /// Elements in the record being filled.
    int pendingElements() const { return m_pending; }
    int recordsWritten() const { return m_records; }
    /// Elements added so far, written or pending.
    qint64 elementsAdded() const { return m_elements; }

private:
    /// An element of the table with its code as file bytes.
    struct PreparedElement {
        ElementField field;
        QByteArray codeBytes;
        /// A whole number goes straight into the blanks of its slot (see m_area).
        bool digitsOnBlanks = false;
        /// A printable ASCII text that fits goes straight into the blanks of its slot.
        bool textOnBlanks = false;
        /// The element's value is a text (addRow() asks the row for text(i), not number(i)).
        bool holdsText = false;
    };
    /// The area of the record being filled, opened when there is none.
    char* area() { return m_area ? m_area : openArea(); }
    char* openArea();
    /// The code's file bytes; throws FileError when it is not exactly the code width.
    QByteArray codeBytes(const QString& code) const;
    // Static, with the widths given: the bytes written could otherwise alias members.
    static void copyCode(const QByteArray& code, char* slot, int codeWidth) {
        if (codeWidth == 8) // the telematic files' codes: one word
            std::memcpy(slot, code.constData(), 8);
        else
            std::memcpy(slot, code.constData(), size_t(codeWidth));
    }
    /// The common case of every add: a value that needs no more than a copy, written into the
    /// blanks of its slot (`value`, `valueWidth` bytes); false when it needs the general path.
    static bool placeOnBlanks(const PreparedElement& element, qint64 number, char* value, int valueWidth) {
        return element.digitsOnBlanks && putDigitsEndingAt(number, value, value + valueWidth);
    }
    static bool placeOnBlanks(const PreparedElement& element, QStringView text, char* value, int valueWidth,
                              bool upperCase) {
        return element.textOnBlanks && text.size() <= valueWidth && putPrintableAscii(text, value, upperCase);
    }
    /// Where the next element goes, its code already copied there.
    char* startElement(const QByteArray& codeBytes);
    /// Counts the element whose value was just fitted after its code, writing the record
    /// when it is full; false when the value did not fit.
    bool counted(const FittedBytes& fitted);
    /// Throws the FileError of an element whose value did not fit (`value` for the message).
    [[noreturn]] void refuse(const ElementField& element, const FittedBytes& fitted, const QVariant& value);

    FixedWidthWriter& m_writer;
    RecordLayout m_layout;
    std::function<FieldValues(int)> m_fixedValues;
    std::vector<PreparedElement> m_table;
    int m_codeWidth = 0;
    int m_valueWidth = 0;
    int m_slots = 0;
    bool m_upperCase = true;
    /// The element area of the record being filled, built in place at the end of the file
    /// (FixedWidthWriter::openElementRecord): the elements' bytes, blanks after them.
    /// nullptr until the record's first element.
    char* m_area = nullptr;
    qsizetype m_areaSize = 0;
    int m_pending = 0;
    int m_records = 0;
    qint64 m_elements = 0;
};

template <typename Row> void ElementRecords::addRow(quint32 present, const Row& row) {
    if (present == 0)
        return;
    // At most as many elements as the highest bit's place: room for them all, and one more.
    const int atMost = std::bit_width(present);
    if (size_t(atMost) <= m_table.size() && m_pending + atMost < m_slots) {
        // Locals, not members: the bytes written could otherwise alias them.
        const PreparedElement* const table = m_table.data();
        const int codeWidth = m_codeWidth, valueWidth = m_valueWidth;
        const bool upperCase = m_upperCase;
        char* const start = area() + m_areaSize;
        char* slot = start;
        bool placed = true;
        for (quint32 rest = present; rest != 0 && placed; rest &= rest - 1) {
            const auto index = size_t(std::countr_zero(rest));
            const PreparedElement& element = table[index];
            char* const value = slot + codeWidth;
            placed = element.holdsText ? placeOnBlanks(element, row.text(index), value, valueWidth, upperCase)
                                       : placeOnBlanks(element, row.number(index), value, valueWidth);
            copyCode(element.codeBytes, slot, codeWidth);
            slot = value + valueWidth;
        }
        if (placed) {
            const auto count = int((slot - start) / (codeWidth + valueWidth));
            m_areaSize += slot - start;
            m_pending += count;
            m_elements += count;
            return;
        }
        // Something asks for more than a copy: the slots are blanks again for the general path.
        std::memset(start, ' ', size_t(slot - start));
    }
    for (quint32 rest = present; rest != 0; rest &= rest - 1) {
        const auto index = size_t(std::countr_zero(rest));
        if (index < m_table.size() && m_table[index].holdsText)
            add(index, row.text(index));
        else
            add(index, row.number(index));
    }
}

} // namespace brivalo::files
