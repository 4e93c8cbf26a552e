#include "platform/paradox/RecordView.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/Record.h"
#include "platform/paradox/TableData.h"

#include <QFileInfo>

#include <cmath>

namespace brivalo::paradox {

using namespace codec;

namespace detail {

void TableData::readBlobField(const char* data, const Field& field, QByteArray& out) const {
    const int leader = field.size;
    if (allZero(data, field.length())) {
        out.clear();
        return;
    }
    const char* tail = data + leader;
    const quint32 pointer = le32(tail);
    const quint32 length = le32(tail + 4);
    if (pointer == 0) {
        if (length > quint32(leader))
            fail(QString("campo %1: valore di %2 byte senza puntatore al file .MB")
                     .arg(field.name)
                     .arg(length));
        out = QByteArray(data, qsizetype(length));
        return;
    }
    if (!mb) {
        if (mbPath.isEmpty())
            fail(QString("campo %1: il file .MB non esiste").arg(field.name));
        mb = std::make_unique<BlobFile>(mbPath, table);
    }
    mb->read(pointer, length, le16(tail + 8), out);
}

void TableData::fail(const QString& detail) const {
    throw ParadoxError::damaged(table, QFileInfo(db ? db->path() : table).fileName() + ": " + detail);
}

} // namespace detail

void RecordView::badField(int field) const {
    throw ParadoxError::invalidRequest(m_table->table, QString("Campo %1 inesistente").arg(field));
}

void RecordView::wrongType(int field, const char* wanted) const {
    const Field& f = m_schema->field(field);
    throw ParadoxError::invalidRequest(
        m_table->table,
        QString("Il campo %1 della tabella %2 non è di tipo %3").arg(f.name, m_table->table, wanted),
        QString("campo %1 di tipo %2").arg(f.name, f.notation()));
}

void RecordView::damaged(int field, const QString& what) const {
    m_table->fail(QString("campo %1: %2").arg(m_schema->field(field).name, what));
}

qint32 RecordView::intOf(int field) const {
    const char* p = m_data + slot(field).offset;
    if (slot(field).type != FieldType::Short)
        wrongType(field, "intero");
    return allZero(p, 2) ? 0 : decodeInt(p, 2);
}

double RecordView::doubleOf(int field) const {
    const char* p = m_data + slot(field).offset;
    switch (slot(field).type) {
    case FieldType::Timestamp: {
        if (allZero(p, 8))
            return 0;
        const double v = decodeDouble(p);
        if (!std::isfinite(v))
            damaged(field, "numero non finito");
        return v;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return toInt(field);
    case FieldType::Bcd:
        return isNull(field) ? 0 : toDecimal(field).toDouble();
    default:
        wrongType(field, "numerico");
    }
}

QDate RecordView::dateOf(int field) const {
    if (slot(field).type != FieldType::Timestamp)
        wrongType(field, "data");
    return toDateTime(field).date();
}

QTime RecordView::toTime(int field) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (s.type == FieldType::Timestamp)
        return toDateTime(field).time();
    if (s.type != FieldType::Time)
        wrongType(field, "ora");
    if (allZero(p, 4))
        return {};
    const qint32 ms = decodeInt(p, 4);
    if (ms < 0 || ms >= kMsPerDay)
        damaged(field, QString("ora non valida (%1 ms)").arg(ms));
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QDateTime RecordView::toDateTime(int field) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (s.type == FieldType::Date)
        return isNull(field) ? QDateTime() : QDateTime(toDate(field), QTime(0, 0), Qt::UTC);
    if (s.type != FieldType::Timestamp)
        wrongType(field, "data e ora");
    if (allZero(p, 8))
        return {};
    const double v = std::round(decodeDouble(p));
    if (!std::isfinite(v) || v < double(kMsPerDay) || v >= double((kLastDay + 1) * kMsPerDay))
        damaged(field, "data e ora fuori intervallo");
    const qint64 total = qint64(v);
    return QDateTime(dateFromDays(total / kMsPerDay), QTime::fromMSecsSinceStartOfDay(int(total % kMsPerDay)),
                     Qt::UTC);
}

bool RecordView::toBool(int field) const {
    const auto& s = slot(field);
    const quint8 b = quint8(m_data[s.offset]);
    if (s.type != FieldType::Logical)
        wrongType(field, "logico");
    if (b != 0 && b != 0x80 && b != 0x81)
        damaged(field, QString("valore logico 0x%1").arg(b, 2, 16, QChar('0')));
    return b == 0x81;
}

text::Decimal RecordView::toDecimal(int field) const {
    switch (slot(field).type) {
    case FieldType::Bcd: {
        if (isNull(field))
            return {};
        QString digits;
        readText(field, digits);
        auto d = text::Decimal::parse(digits);
        if (!d)
            throw ParadoxError::invalidRequest(m_table->table,
                                               QString("Il valore del campo %1 supera la precisione gestita")
                                                   .arg(m_schema->field(field).name),
                                               digits);
        return *d;
    }
    case FieldType::Number:
    case FieldType::Currency:
        return text::Decimal::fromDouble(toDouble(field));
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return text::Decimal::fromInt(toInt(field));
    default:
        wrongType(field, "numerico");
    }
}

QByteArrayView RecordView::alphaBytes(int field) const {
    const auto& s = slot(field);
    if (s.type != FieldType::Alpha)
        wrongType(field, "alfanumerico");
    return {m_data + s.offset, textLength(m_data + s.offset, s.size)};
}

void RecordView::textOf(int field, QString& out) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    switch (s.type) {
    case FieldType::Memo:
    case FieldType::FormattedMemo: {
        QByteArray& bytes = m_table->scratch;
        m_table->readBlobField(p, m_schema->field(field), bytes);
        qsizetype n = bytes.size();
        while (n > 0 && bytes[n - 1] == '\0')
            --n;
        decodeCp1252(bytes.constData(), int(n), out);
        return;
    }
    case FieldType::Bcd: {
        out.clear();
        if (allZero(p, 17))
            return;
        bool negative = false;
        const int decimals = s.size;
        QString digits;
        if (!decodeBcd(p, decimals, digits, negative))
            damaged(field, "valore BCD non valido");
        QString integral = digits.left(32 - decimals);
        while (integral.size() > 1 && integral.startsWith('0'))
            integral.remove(0, 1);
        out = (negative ? "-" : "") + integral + (decimals ? "." + digits.right(decimals) : QString());
        return;
    }
    default:
        wrongType(field, "testo");
    }
}

void RecordView::readBytes(int field, QByteArray& out) const {
    const auto& s = slot(field);
    const char* p = m_data + s.offset;
    if (isBlobType(s.type))
        m_table->readBlobField(p, m_schema->field(field), out);
    else if (s.type == FieldType::Alpha)
        out = alphaBytes(field).toByteArray();
    else if (allZero(p, s.length))
        out.clear();
    else
        out = QByteArray(p, s.length);
}

QVariant RecordView::value(int field) const {
    if (isNull(field))
        return {};
    switch (slot(field).type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        QString s;
        readText(field, s);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return toInt(field);
    case FieldType::Number:
    case FieldType::Currency:
        return toDouble(field);
    case FieldType::Date:
        return toDate(field);
    case FieldType::Time:
        return toTime(field);
    case FieldType::Timestamp:
        return toDateTime(field);
    case FieldType::Logical:
        return toBool(field);
    case FieldType::Bcd: {
        QString digits;
        readText(field, digits);
        if (auto d = text::Decimal::parse(digits); d && d->toString() == digits)
            return QVariant::fromValue(*d);
        return digits; // beyond the precision of Decimal: the exact digits
    }
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes: {
        QByteArray bytes;
        readBytes(field, bytes);
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    }
    return {};
}

Record RecordView::toRecord() const {
    QVariantList values;
    values.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        values.append(value(i));
    return Record(m_table->schema, std::move(values), raw().toByteArray());
}

} // namespace brivalo::paradox
