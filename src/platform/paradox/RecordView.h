#pragma once
// The fast path of the reader: a view over one record's bytes inside a block buffer,
// decoding single fields on demand without allocating (text goes into a buffer the
// caller reuses). Valid until the cursor that produced it moves on.
//
// Every accessor takes a field index (TableSchema::indexOf gives it from a name) and
// throws ParadoxError (damaged) when the stored bytes cannot be a value of the field's
// type (a date outside years 1..9999, a logical that is neither true nor false, a BCD
// digit above 9, a bad .MB pointer). Empty fields read as isNull() true; the typed
// accessors then return 0, false, an invalid date or an empty text.

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/TableSchema.h"
#include "platform/text/Decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cmath>

namespace brivalo::paradox {

namespace detail {
struct TableData;
}
class Record;

class RecordView {
public:
    RecordView() = default;
    RecordView(const detail::TableData* table, const TableSchema* schema, const char* data)
        : m_table(table), m_schema(schema), m_slots(schema->slotData()), m_fieldCount(schema->fieldCount()),
          m_data(data) {}

    const TableSchema& schema() const { return *m_schema; }
    int fieldCount() const { return m_schema->fieldCount(); }
    /// The record's bytes as stored.
    QByteArrayView raw() const { return {m_data, m_schema->recordSize()}; }
    /// The stored bytes of one field.
    QByteArrayView rawField(int field) const {
        const auto& s = slot(field);
        return {m_data + s.offset, s.length};
    }

    bool isNull(int field) const {
        const auto& s = slot(field);
        return codec::allZero(m_data + s.offset, s.length);
    }
    /// Short, long, autoincrement.
    qint32 toInt(int field) const;
    /// Number, money, timestamp (milliseconds) and the integer types.
    double toDouble(int field) const;
    QDate toDate(int field) const;
    QTime toTime(int field) const;
    QDateTime toDateTime(int field) const;
    bool toBool(int field) const;
    /// BCD exactly; number and money through their 15 significant digits; integers.
    /// A BCD value beyond the range of Decimal throws InvalidRequest (value() gives its text).
    text::Decimal toDecimal(int field) const;
    /// The Windows-1252 bytes of an alpha field, without the padding.
    QByteArrayView alphaBytes(int field) const;
    /// Alpha and memo text (memo from the .MB file when needed), BCD as digits with a point.
    /// Decodes into `out`, reusing its capacity.
    void readText(int field, QString& out) const;
    /// Blob, formatted memo, OLE, graphic and bytes fields as stored; memo as its bytes.
    void readBytes(int field, QByteArray& out) const;

    /// The convenient form: an invalid QVariant for an empty field, otherwise QString
    /// (alpha, memo), int (short, long, autoincrement), double (number, money), bool, QDate,
    /// QTime, QDateTime (Qt::UTC, the stored wall-clock time unchanged), brivalo::text::Decimal
    /// (BCD; a value beyond Decimal's 18 digits and 9 decimals comes as its exact QString)
    /// or QByteArray (binary types; a bytes field keeps its full length).
    QVariant value(int field) const;
    /// A copy of the whole record in the convenient form.
    Record toRecord() const;

private:
    const TableSchema::Slot& slot(int field) const {
        if (unsigned(field) >= unsigned(m_fieldCount))
            badField(field);
        return m_slots[field];
    }
    [[noreturn]] void badField(int field) const;
    [[noreturn]] void wrongType(int field, const char* wanted) const;
    [[noreturn]] void damaged(int field, const QString& what) const;
    qint32 intOf(int field) const;
    double doubleOf(int field) const;
    QDate dateOf(int field) const;
    void textOf(int field, QString& out) const;

    const detail::TableData* m_table = nullptr;
    const TableSchema* m_schema = nullptr;
    const TableSchema::Slot* m_slots = nullptr; // the schema's, read once per record instead of per field
    int m_fieldCount = 0;
    const char* m_data = nullptr;
};

// The types a scan meets most are decoded here; the rest in RecordView.cpp.

inline qint32 RecordView::toInt(int field) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (s.type == FieldType::Long || s.type == FieldType::AutoIncrement)
        return codec::allZero(p, 4) ? 0 : codec::decodeInt(p, 4);
    return intOf(field);
}

inline double RecordView::toDouble(int field) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (s.type != FieldType::Number && s.type != FieldType::Currency)
        return doubleOf(field);
    if (codec::allZero(p, 8))
        return 0;
    const double v = codec::decodeDouble(p);
    if (!std::isfinite(v))
        damaged(field, "numero non finito");
    return v;
}

inline QDate RecordView::toDate(int field) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (s.type != FieldType::Date)
        return dateOf(field);
    if (codec::allZero(p, 4))
        return {};
    const qint32 days = codec::decodeInt(p, 4);
    if (days < 1 || days > codec::kLastDay)
        damaged(field, QString("data fuori dagli anni 1..9999 (%1)").arg(days));
    return QDate::fromJulianDay(days + codec::kJulianDayOffset);
}

inline void RecordView::readText(int field, QString& out) const {
    const auto& s = slot(field);
    if (s.type != FieldType::Alpha)
        return textOf(field, out);
    const char* p = m_data + s.offset;
    codec::decodePaddedCp1252(p, s.size, out);
}

} // namespace brivalo::paradox
