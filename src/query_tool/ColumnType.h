#pragma once
// The type of a column as the query tool needs it: from the archive's metadata (the field
// table's columns) or from a result's description (the result's columns). It gives the
// type group the dialogs and the composition use (DeterminaTipoCampo), the display width,
// the type code of the export header and the SQL type of a table export.

#include <QString>

namespace brivalo::firebird {
struct ColumnInfo;
}

namespace brivalo::query_tool {

enum class ValueType {
    SmallInt,
    Integer,
    BigInt,
    Decimal,
    Float,
    Date,
    Time,
    Timestamp,
    Text,
    Memo,
    Blob,
    Boolean
};

/// The groups of the composition and the dialogs.
enum class TypeGroup { Numeric, Date, LongText, Text };

struct ColumnType {
    ValueType type = ValueType::Text;
    int length = 0;           ///< characters of a text column
    int scale = 0;            ///< decimals of an exact number
    int precision = 0;        ///< digits of an exact number (0 when unknown)
    bool fixedLength = false; ///< CHAR rather than VARCHAR
    bool nullable = true;

    /// Numbers (whole, exact and floating), dates (with or without time), long text (memo and
    /// binary), and text (everything else, time included).
    TypeGroup group() const;
    bool isNumeric() const;
    bool isWholeNumber() const {
        return type == ValueType::SmallInt || type == ValueType::Integer || type == ValueType::BigInt;
    }
    /// Floating-point and exact decimal columns: the ones the digit grouping formats.
    bool isFractional() const { return type == ValueType::Float || type == ValueType::Decimal; }
    bool isLongText() const { return type == ValueType::Memo || type == ValueType::Blob; }
    bool isDate() const { return type == ValueType::Date || type == ValueType::Timestamp; }
    /// Characters a value takes on screen and in a text export (text: its declared length).
    int displayWidth() const;
    /// The code of the qualified export header: "A20", "S", "I", "N", "N2", "D", "T", "TS", "M", "X",
    /// with "*" in front for a column that does not accept null.
    QString exportCode() const;
    /// The SQL type of a column holding such values ("VARCHAR(20)", "DECIMAL(18,2)").
    QString sqlType() const;
};

/// The type of a column of a result.
ColumnType columnTypeOf(const firebird::ColumnInfo& column);
/// The type of a column as RDB$FIELDS describes it.
ColumnType columnTypeFromMetadata(int fieldType, int subType, int scale, int characterLength, int byteLength,
                                  int precision, bool nullable);

} // namespace brivalo::query_tool
