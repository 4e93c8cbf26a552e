#pragma once
// A field of the data set shown by a grid, as the grid needs it: its name, where it comes
// from in the archive (its origin "TABLE.FIELD", empty for computed fields), what kind of
// value it holds and its declared size.

#include <QString>

namespace brivalo::grid {

enum class FieldClass { Text, Numeric, Date, DateTime, Blob, Boolean };

struct GridField {
    QString name;   // as the data set names it, upper case for archive fields
    QString origin; // "TABLE.FIELD" of the archive, or empty
    FieldClass fieldClass = FieldClass::Text;
    int size = 0; // characters of a text field (0 when unknown or not text)

    bool isNumeric() const { return fieldClass == FieldClass::Numeric; }
    bool isDate() const { return fieldClass == FieldClass::Date || fieldClass == FieldClass::DateTime; }
};

} // namespace brivalo::grid
