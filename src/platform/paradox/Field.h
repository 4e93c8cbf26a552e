#pragma once
// A field of a Paradox table: its name, type and size, and where it lies in a record.

#include <QString>
#include <QtGlobal>

namespace brivalo::paradox {

/// The field types of the format; the values are the type codes stored in the header.
enum class FieldType : quint8 {
    Alpha = 0x01,         ///< "A": Windows-1252 text, 1..255 bytes, zero padded
    Date = 0x02,          ///< "D": days since 1 January of year 1 (that day is 1)
    Short = 0x03,         ///< "S": 16-bit integer, -32767..32767
    Long = 0x04,          ///< "I": 32-bit integer
    Currency = 0x05,      ///< "$": money, a double
    Number = 0x06,        ///< "N": a double
    Logical = 0x09,       ///< "L": true or false
    Memo = 0x0C,          ///< "M": text in the .MB file; a short one stays in the record's leader
    Blob = 0x0D,          ///< "B": binary in the .MB file
    FormattedMemo = 0x0E, ///< "F": formatted text, read as binary
    Ole = 0x0F,           ///< "O": OLE object, read as binary
    Graphic = 0x10,       ///< "G": picture, read as binary
    Time = 0x14,          ///< "T": milliseconds since midnight
    Timestamp = 0x15,     ///< "@": milliseconds since day 0 of the date scale, a double
    AutoIncrement = 0x16, ///< "+": 32-bit counter
    Bcd = 0x17,           ///< "#": 17-byte packed decimal, 0..32 decimals
    Bytes = 0x18,         ///< "Y": fixed-length binary, 1..255 bytes
};

/// Whether a byte read from a header is one of the type codes above.
bool isKnownFieldType(int code);
/// Whether the field's value lives (partly) in the .MB file.
bool isBlobType(FieldType type);
/// The type letter of the format's notation ("A", "$", "#", ...).
QString typeLetter(FieldType type);

/// A field definition. `size` is the size as the format declares it: the length of an
/// alpha or bytes field, the leader of a memo or blob field (the record holds leader + 10
/// bytes), the decimals of a BCD field, and 0 for the fixed-size types.
struct Field {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;

    static Field alpha(const QString& name, int length) { return {name, FieldType::Alpha, length}; }
    static Field date(const QString& name) { return {name, FieldType::Date, 0}; }
    static Field shortInt(const QString& name) { return {name, FieldType::Short, 0}; }
    static Field longInt(const QString& name) { return {name, FieldType::Long, 0}; }
    static Field currency(const QString& name) { return {name, FieldType::Currency, 0}; }
    static Field number(const QString& name) { return {name, FieldType::Number, 0}; }
    static Field logical(const QString& name) { return {name, FieldType::Logical, 0}; }
    static Field memo(const QString& name, int leader) { return {name, FieldType::Memo, leader}; }
    static Field blob(const QString& name, int leader) { return {name, FieldType::Blob, leader}; }
    static Field time(const QString& name) { return {name, FieldType::Time, 0}; }
    static Field timestamp(const QString& name) { return {name, FieldType::Timestamp, 0}; }
    static Field autoIncrement(const QString& name) { return {name, FieldType::AutoIncrement, 0}; }
    static Field bcd(const QString& name, int decimals) { return {name, FieldType::Bcd, decimals}; }
    static Field bytes(const QString& name, int length) { return {name, FieldType::Bytes, length}; }

    /// Bytes the field takes in a record.
    int length() const;
    /// The size byte the header stores for this field.
    int headerSize() const;
    /// The notation of the format: "A20", "D", "$", "M10", "#2".
    QString notation() const;
    /// Empty when the definition is valid, otherwise the reason (for an error detail).
    QString problem() const;

    friend bool operator==(const Field& a, const Field& b) {
        return a.name == b.name && a.type == b.type && a.size == b.size;
    }
};

/// Builds the field of a header entry (type code and size byte); the code must be known.
Field fieldFromHeader(const QString& name, int typeCode, int sizeByte);

} // namespace brivalo::paradox
