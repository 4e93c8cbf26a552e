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

#include "platform/paradox/TableSchema.h"
#include "platform/text/Decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace brivalo::paradox {

namespace detail {
struct TableData;
}
class Record;

class RecordView {
public:
    RecordView() = default;
    RecordView(const detail::TableData* table, const char* data) : m_table(table), m_data(data) {}

    const TableSchema& schema() const;
    int fieldCount() const { return schema().fieldCount(); }
    /// The record's bytes as stored.
    QByteArrayView raw() const;
    /// The stored bytes of one field.
    QByteArrayView rawField(int field) const;

    bool isNull(int field) const;
    /// Short, long, autoincrement.
    qint32 toInt(int field) const;
    /// Number, money, timestamp (milliseconds) and the integer types.
    double toDouble(int field) const;
    QDate toDate(int field) const;
    QTime toTime(int field) const;
    QDateTime toDateTime(int field) const;
    bool toBool(int field) const;
    /// BCD exactly; number and money through their 15 significant digits; integers.
    /// A BCD value beyond the range of Decimal throws InvalidRequest (use toText).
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
    const char* fieldData(int field) const;

    const detail::TableData* m_table = nullptr;
    const char* m_data = nullptr;
};

} // namespace brivalo::paradox
