#include "platform/paradox/Field.h"

namespace brivalo::paradox {

bool isKnownFieldType(int code) {
    switch (code) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x09:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

bool isBlobType(FieldType type) {
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

QString typeLetter(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
        return "A";
    case FieldType::Date:
        return "D";
    case FieldType::Short:
        return "S";
    case FieldType::Long:
        return "I";
    case FieldType::Currency:
        return "$";
    case FieldType::Number:
        return "N";
    case FieldType::Logical:
        return "L";
    case FieldType::Memo:
        return "M";
    case FieldType::Blob:
        return "B";
    case FieldType::FormattedMemo:
        return "F";
    case FieldType::Ole:
        return "O";
    case FieldType::Graphic:
        return "G";
    case FieldType::Time:
        return "T";
    case FieldType::Timestamp:
        return "@";
    case FieldType::AutoIncrement:
        return "+";
    case FieldType::Bcd:
        return "#";
    case FieldType::Bytes:
        return "Y";
    }
    return "?";
}

int Field::length() const {
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return size;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Short:
        return 2;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return size + 10;
    }
    return 0;
}

int Field::headerSize() const {
    return type == FieldType::Bcd ? size : length();
}

QString Field::notation() const {
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
    case FieldType::Bcd:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return typeLetter(type) + QString::number(size);
    default:
        return typeLetter(type);
    }
}

QString Field::problem() const {
    if (name.isEmpty() || name.size() > 25)
        return QString("nome di campo non valido '%1'").arg(name);
    auto outside = [&](int low, int high) {
        return size < low || size > high
                   ? QString("campo %1: dimensione %2 fuori da %3..%4").arg(name).arg(size).arg(low).arg(high)
                   : QString();
    };
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return outside(1, 255);
    case FieldType::Memo:
        return outside(1, 240);
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return outside(0, 240);
    case FieldType::Bcd:
        return outside(0, 32);
    default:
        return outside(0, 0);
    }
}

Field fieldFromHeader(const QString& name, int typeCode, int sizeByte) {
    Field f{name, static_cast<FieldType>(typeCode), 0};
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
    case FieldType::Bcd:
        f.size = sizeByte;
        break;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        f.size = sizeByte - 10;
        break;
    default:
        f.size = sizeByte == f.length() ? 0 : 1000 + sizeByte; // a wrong fixed size fails problem()
    }
    return f;
}

} // namespace brivalo::paradox
