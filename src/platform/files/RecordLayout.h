#pragma once
// One record type of a fixed-width file as one declarative table: each line is a field
// with its 1-based position, its width and what it holds (FieldValue), in the order of the
// official layout, so that the code reads like the layout and a change of the layout is a
// change of one line:
//
//     const RecordLayout header("testata", {
//         {1, 1, field::constant("0")},
//         {2, 3, field::constant("ECF")},
//         {9, 16, field::text("SOGGDITTACF")},
//         ...
//         {308, 1490, field::filler()},
//     });
//
// The layout covers the record's data characters; the end mark and the line end are added
// by the file's RecordFormat. The constructor checks the table: fields follow each other
// from position 1 without gaps or overlaps, constants have their width, dates are 8 wide,
// an element area holds a whole number of elements, sources are not repeated. A wrong
// table is a FileError (InvalidLayout): build layouts inside functions, not as globals,
// and give each one a test that builds it.

#include "platform/files/FieldValue.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <optional>

namespace brivalo::files {

/// The values of one record by source name (setting keys, column names, counts). A text
/// is a QString, a number an integer, an amount a text::Decimal (or an integer), a date a
/// QDate or host text, an element area a QStringList.
using FieldValues = QVariantHash;

struct RecordField {
    int position; ///< 1-based
    int width;
    FieldValue value;
};

class RecordLayout {
public:
    /// `name` names the record in messages ("testata", "dettaglio clienti").
    RecordLayout(QString name, QList<RecordField> fields);

    const QString& name() const { return m_name; }
    const QList<RecordField>& fields() const { return m_fields; }
    /// The number of data characters of the record (end of the last field).
    int length() const { return m_length; }
    /// The element area of the record, or nullptr when it has none.
    const RecordField* elementArea() const;

    /// A copy with the field at the same position and width replaced (the tail record that
    /// is the header with another record type, a variant of one field).
    RecordLayout replacing(const RecordField& field, const QString& name = {}) const;

    /// The record's data characters from `values`. Throws FileError: InvalidValue when a
    /// source has no value or a value is not of its kind, ValueDoesNotFit when a value that
    /// may not be cut is wider than its field. `fileName` names the file in the messages.
    QString build(const FieldValues& values, const QString& fileName) const;
    /// The file bytes of the record's data characters (FileText.h) written at `out`, which has
    /// room for length() bytes, without building any text; letters a to z upper-cased when
    /// `upperCase`. `elementArea`, when given, holds the bytes of the element area's elements
    /// (ElementRecords), blanks follow them; the area's source is then not read from `values`.
    /// The elements may already be in their place at `out`.
    /// Returns the bytes written: length(), or fewer for a constant or an element text that
    /// holds a character outside the basic plane. Throws FileError as build() does.
    qsizetype encode(const FieldValues& values, const QString& fileName, bool upperCase, char* out,
                     std::optional<QByteArrayView> elementArea = std::nullopt) const;

private:
    /// The value of the field's source in `values` (nothing for constants and fillers).
    QVariant valueOf(const RecordField& field, const FieldValues& values, const QString& fileName) const;
    /// The error for a value that does not fit its field, as fit() describes it.
    [[noreturn]] void refuse(const RecordField& field, const Fitted& fitted, const QString& fileName) const;

    QString m_name;
    QList<RecordField> m_fields;
    int m_length = 0;
};

} // namespace brivalo::files
