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
// one builds no text.

#include "platform/files/FixedWidthWriter.h"

#include <QByteArray>
#include <functional>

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

    /// Appends an element; throws FileError when the code is not exactly the code width
    /// (InvalidLayout) or the value does not fit (see FieldValue; the field is named by
    /// its code and source).
    void add(const ElementField& element, const QVariant& value);
    void add(const QString& code, const FieldValue& format, const QVariant& value) {
        add(ElementField{code, format}, value);
    }
    /// Writes the record being filled, when it holds an element; the next element starts a new one.
    void endRecord();

    int elementsPerRecord() const { return m_slots; }
    /// Elements in the record being filled.
    int pendingElements() const { return m_pending; }
    int recordsWritten() const { return m_records; }
    /// Elements added so far, written or pending.
    qint64 elementsAdded() const { return m_elements; }

private:
    FixedWidthWriter& m_writer;
    RecordLayout m_layout;
    std::function<FieldValues(int)> m_fixedValues;
    QString m_areaSource;
    int m_codeWidth = 0;
    int m_valueWidth = 0;
    int m_slots = 0;
    bool m_upperCase = true;
    /// The file bytes of the elements of the record being filled.
    QByteArray m_area;
    qsizetype m_areaSize = 0;
    int m_pending = 0;
    int m_records = 0;
    qint64 m_elements = 0;
};

} // namespace brivalo::files
