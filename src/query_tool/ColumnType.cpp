/*
 * Maps a column description into a ColumnType and derives from it the group, display width, export
 * code and SQL type. A ColumnType comes from either a result column's description, using the
 * Firebird SQL_* codes of ibase.h, or the RDB$FIELDS type codes above. Both paths turn an integer
 * type with a nonzero scale into Decimal through wholeOrDecimal, and turn any code they do not
 * know into text. The derived values read only the fields, so a ColumnType filled by hand gives
 * them as well.
 */
#include "query_tool/ColumnType.h"

#include "platform/firebird/Statement.h"

#include <ibase.h>

namespace brivalo::query_tool {
namespace {

// RDB$FIELDS.RDB$FIELD_TYPE codes.
constexpr int kSmallInt = 7;
constexpr int kInteger = 8;
constexpr int kFloat = 10;
constexpr int kDate = 12;
constexpr int kTime = 13;
constexpr int kChar = 14;
constexpr int kBigInt = 16;
constexpr int kBoolean = 23;
constexpr int kDouble = 27;
constexpr int kTimestamp = 35;
constexpr int kVarChar = 37;
constexpr int kBlob = 261;

/// An integer type with decimals is an exact decimal number.
ColumnType wholeOrDecimal(ValueType whole, int scale, int precision) {
    ColumnType t;
    t.type = scale != 0 ? ValueType::Decimal : whole;
    t.scale = scale < 0 ? -scale : scale;
    t.precision = precision;
    return t;
}

} // namespace

// The checks run in this order, and whatever none of them claims is Text: Time and Boolean are
// neither numeric, date nor long text, so both group as Text.
TypeGroup ColumnType::group() const {
    if (isNumeric())
        return TypeGroup::Numeric;
    if (isDate())
        return TypeGroup::Date;
    if (isLongText())
        return TypeGroup::LongText;
    return TypeGroup::Text;
}

bool ColumnType::isNumeric() const {
    return isWholeNumber() || type == ValueType::Decimal || type == ValueType::Float;
}

int ColumnType::displayWidth() const {
    switch (type) {
    case ValueType::SmallInt:
        return 6;
    case ValueType::Integer:
        return 11;
    case ValueType::BigInt:
        return 20;
    case ValueType::Decimal: {
        // digits, sign, decimal mark and the thousands separators of the whole part
        const int digits = precision > 0 ? precision : 18;
        // Precision 0 counts as 18 digits. With precision 18 and scale 2 the whole part has 16
        // digits and (16-1)/3 = 5 separators, so the width is 18 + 2 + 5 = 25. A scale as large as
        // the precision still leaves one whole digit.
        const int whole = std::max(1, digits - scale);
        return digits + 2 + (whole - 1) / 3;
    }
    case ValueType::Float:
        return 20;
    case ValueType::Date:
        return 10;
    case ValueType::Time:
        return 8;
    case ValueType::Timestamp:
        return 19;
    case ValueType::Boolean:
        return 5;
    case ValueType::Memo:
    case ValueType::Blob:
        return 255;
    case ValueType::Text:
        return std::max(1, length);
    }
    return std::max(1, length);
}

QString ColumnType::exportCode() const {
    QString code;
    switch (type) {
    case ValueType::Text:
        code = "A" + QString::number(length);
        break;
    case ValueType::SmallInt:
        code = "S";
        break;
    case ValueType::Integer:
    case ValueType::BigInt:
        code = "I";
        break;
    case ValueType::Float:
        code = "N";
        break;
    case ValueType::Decimal:
        code = "N" + QString::number(scale);
        break;
    case ValueType::Date:
        code = "D";
        break;
    case ValueType::Time:
        code = "T";
        break;
    case ValueType::Timestamp:
        code = "TS";
        break;
    case ValueType::Memo:
    case ValueType::Blob:
        code = "M";
        break;
    case ValueType::Boolean:
        code = "X";
        break;
    }
    // A non-null Decimal with scale 2 gives "*N2", and a nullable Text of 20 characters gives
    // "A20".
    return nullable ? code : "*" + code;
}

QString ColumnType::sqlType() const {
    switch (type) {
    case ValueType::SmallInt:
        return "SMALLINT";
    case ValueType::Integer:
        return "INTEGER";
    case ValueType::BigInt:
        return "BIGINT";
    case ValueType::Decimal:
        // A precision of 0, which every type built by columnTypeOf has, is written as 18.
        return QString("DECIMAL(%1,%2)").arg(precision > 0 ? precision : 18).arg(scale);
    case ValueType::Float:
        return "DOUBLE PRECISION";
    case ValueType::Date:
        return "DATE";
    case ValueType::Time:
        return "TIME";
    case ValueType::Timestamp:
        return "TIMESTAMP";
    case ValueType::Memo:
        return "BLOB SUB_TYPE TEXT";
    case ValueType::Blob:
        return "BLOB";
    case ValueType::Boolean:
        return "BOOLEAN";
    case ValueType::Text:
        break;
    }
    // Only Text arrives here, and a length below 1 still yields CHAR(1) or VARCHAR(1).
    return QString(fixedLength ? "CHAR(%1)" : "VARCHAR(%1)").arg(std::max(1, length));
}

ColumnType columnTypeOf(const firebird::ColumnInfo& c) {
    ColumnType t;
    // The low bit of a Firebird SQL type code flags a nullable column. Masking it lets the
    // nullable and non-null forms of each type share one case.
    switch (c.sqlType & ~1u) {
    case SQL_SHORT:
        t = wholeOrDecimal(ValueType::SmallInt, c.scale, 0);
        break;
    case SQL_LONG:
        t = wholeOrDecimal(ValueType::Integer, c.scale, 0);
        break;
    case SQL_INT64:
        t = wholeOrDecimal(ValueType::BigInt, c.scale, 0);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        t.type = ValueType::Float;
        break;
    case SQL_TYPE_DATE:
        t.type = ValueType::Date;
        break;
    case SQL_TYPE_TIME:
        t.type = ValueType::Time;
        break;
    case SQL_TIMESTAMP:
        t.type = ValueType::Timestamp;
        break;
    case SQL_BOOLEAN:
        t.type = ValueType::Boolean;
        break;
    case SQL_BLOB:
        t.type = c.subType == 1 ? ValueType::Memo : ValueType::Blob;
        break;
    default: {
        t.type = ValueType::Text;
        t.fixedLength = (c.sqlType & ~1u) == SQL_TEXT;
        // The described length is in bytes. Character set 4 counts four bytes per character, 3
        // counts three, and any other counts one, so a length of 80 in set 4 gives 20 characters.
        const int bytesPerCharacter = c.charSet == 4 ? 4 : c.charSet == 3 ? 3 : 1;
        t.length = int(c.length) / bytesPerCharacter;
        break;
    }
    }
    t.nullable = c.nullable;
    return t;
}

ColumnType columnTypeFromMetadata(int fieldType, int subType, int scale, int characterLength, int byteLength,
                                  int precision, bool nullable) {
    ColumnType t;
    switch (fieldType) {
    case kSmallInt:
        t = wholeOrDecimal(ValueType::SmallInt, scale, precision);
        break;
    case kInteger:
        t = wholeOrDecimal(ValueType::Integer, scale, precision);
        break;
    case kBigInt:
        t = wholeOrDecimal(ValueType::BigInt, scale, precision);
        break;
    case kFloat:
    case kDouble:
        t.type = ValueType::Float;
        break;
    case kDate:
        t.type = ValueType::Date;
        break;
    case kTime:
        t.type = ValueType::Time;
        break;
    case kTimestamp:
        t.type = ValueType::Timestamp;
        break;
    case kBoolean:
        t.type = ValueType::Boolean;
        break;
    case kBlob:
        t.type = subType == 1 ? ValueType::Memo : ValueType::Blob;
        break;
    case kChar:
    case kVarChar:
    // Any unlisted code falls here with CHAR and VARCHAR and becomes text; only CHAR is
    // fixed-length.
    default:
        t.type = ValueType::Text;
        t.fixedLength = fieldType == kChar;
        // Uses the character length when it is positive, and the byte length otherwise.
        t.length = characterLength > 0 ? characterLength : byteLength;
        break;
    }
    t.nullable = nullable;
    return t;
}

} // namespace brivalo::query_tool
