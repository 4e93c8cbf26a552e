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

namespace {

[[noreturn]] void wrongType(const detail::TableData* t, const Field& f, const char* wanted) {
    throw ParadoxError::invalidRequest(
        t->table, QString("Il campo %1 della tabella %2 non è di tipo %3").arg(f.name, t->table, wanted),
        QString("campo %1 di tipo %2").arg(f.name, f.notation()));
}

} // namespace

const TableSchema& RecordView::schema() const {
    return *m_table->schema;
}

QByteArrayView RecordView::raw() const {
    return {m_data, schema().recordSize()};
}

const char* RecordView::fieldData(int field) const {
    if (field < 0 || field >= schema().fieldCount())
        throw ParadoxError::invalidRequest(m_table->table, QString("Campo %1 inesistente").arg(field));
    return m_data + schema().offset(field);
}

QByteArrayView RecordView::rawField(int field) const {
    return {fieldData(field), schema().field(field).length()};
}

bool RecordView::isNull(int field) const {
    return allZero(fieldData(field), schema().field(field).length());
}

qint32 RecordView::toInt(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    switch (f.type) {
    case FieldType::Short:
        return allZero(p, 2) ? 0 : decodeInt(p, 2);
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return allZero(p, 4) ? 0 : decodeInt(p, 4);
    default:
        wrongType(m_table, f, "intero");
    }
}

double RecordView::toDouble(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    switch (f.type) {
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp: {
        if (allZero(p, 8))
            return 0;
        const double v = decodeDouble(p);
        if (!std::isfinite(v))
            m_table->fail(QString("campo %1: numero non finito").arg(f.name));
        return v;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return toInt(field);
    case FieldType::Bcd:
        return isNull(field) ? 0 : toDecimal(field).toDouble();
    default:
        wrongType(m_table, f, "numerico");
    }
}

QDate RecordView::toDate(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (f.type == FieldType::Timestamp)
        return toDateTime(field).date();
    if (f.type != FieldType::Date)
        wrongType(m_table, f, "data");
    if (allZero(p, 4))
        return {};
    const QDate d = dateFromDays(decodeInt(p, 4));
    if (!d.isValid())
        m_table->fail(
            QString("campo %1: data fuori dagli anni 1..9999 (%2)").arg(f.name).arg(decodeInt(p, 4)));
    return d;
}

QTime RecordView::toTime(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (f.type == FieldType::Timestamp)
        return toDateTime(field).time();
    if (f.type != FieldType::Time)
        wrongType(m_table, f, "ora");
    if (allZero(p, 4))
        return {};
    const qint32 ms = decodeInt(p, 4);
    if (ms < 0 || ms >= kMsPerDay)
        m_table->fail(QString("campo %1: ora non valida (%2 ms)").arg(f.name).arg(ms));
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QDateTime RecordView::toDateTime(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (f.type == FieldType::Date)
        return isNull(field) ? QDateTime() : QDateTime(toDate(field), QTime(0, 0), Qt::UTC);
    if (f.type != FieldType::Timestamp)
        wrongType(m_table, f, "data e ora");
    if (allZero(p, 8))
        return {};
    const double v = std::round(decodeDouble(p));
    if (!std::isfinite(v) || v < double(kMsPerDay) || v >= double((kLastDay + 1) * kMsPerDay))
        m_table->fail(QString("campo %1: data e ora fuori intervallo").arg(f.name));
    const qint64 total = qint64(v);
    return QDateTime(dateFromDays(total / kMsPerDay), QTime::fromMSecsSinceStartOfDay(int(total % kMsPerDay)),
                     Qt::UTC);
}

bool RecordView::toBool(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (f.type != FieldType::Logical)
        wrongType(m_table, f, "logico");
    switch (quint8(p[0])) {
    case 0:
    case 0x80:
        return false;
    case 0x81:
        return true;
    default:
        m_table->fail(
            QString("campo %1: valore logico 0x%2").arg(f.name).arg(quint8(p[0]), 2, 16, QChar('0')));
    }
}

text::Decimal RecordView::toDecimal(int field) const {
    const Field& f = schema().field(field);
    switch (f.type) {
    case FieldType::Bcd: {
        if (isNull(field))
            return {};
        QString digits;
        readText(field, digits);
        auto d = text::Decimal::parse(digits);
        if (!d)
            throw ParadoxError::invalidRequest(
                m_table->table, QString("Il valore del campo %1 supera la precisione gestita").arg(f.name),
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
        wrongType(m_table, f, "numerico");
    }
}

QByteArrayView RecordView::alphaBytes(int field) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (f.type != FieldType::Alpha)
        wrongType(m_table, f, "alfanumerico");
    return {p, textLength(p, f.size)};
}

void RecordView::readText(int field, QString& out) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    switch (f.type) {
    case FieldType::Alpha:
        decodeCp1252(p, textLength(p, f.size), out);
        return;
    case FieldType::Memo:
    case FieldType::FormattedMemo: {
        QByteArray& bytes = m_table->scratch;
        m_table->readBlobField(p, f, bytes);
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
        int decimals = 0;
        QString digits;
        if (!decodeBcd(p, digits, negative, decimals) || decimals != f.size)
            m_table->fail(QString("campo %1: valore BCD non valido").arg(f.name));
        QString integral = digits.left(32 - decimals);
        while (integral.size() > 1 && integral.startsWith('0'))
            integral.remove(0, 1);
        out = (negative ? "-" : "") + integral + (decimals ? "." + digits.right(decimals) : QString());
        return;
    }
    default:
        wrongType(m_table, f, "testo");
    }
}

void RecordView::readBytes(int field, QByteArray& out) const {
    const char* p = fieldData(field);
    const Field& f = schema().field(field);
    if (isBlobType(f.type))
        m_table->readBlobField(p, f, out);
    else if (f.type == FieldType::Alpha)
        out = alphaBytes(field).toByteArray();
    else if (allZero(p, f.length()))
        out.clear();
    else
        out = QByteArray(p, f.length());
}

QVariant RecordView::value(int field) const {
    const Field& f = schema().field(field);
    if (isNull(field))
        return {};
    switch (f.type) {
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
