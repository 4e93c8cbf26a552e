#include "platform/paradox/RecordBuilder.h"

#include "platform/paradox/BlobFile.h"
#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ValueEncoder.h"

#include <cmath>

namespace brivalo::paradox {

using namespace codec;

RecordBuilder::RecordBuilder(std::shared_ptr<const TableSchema> schema, const QString& table,
                             BlobWriter* blobs)
    : m_schema(std::move(schema)), m_table(table), m_blobs(blobs), m_record(m_schema->recordSize(), '\0') {}

void RecordBuilder::clear() {
    m_record.fill('\0');
}

void RecordBuilder::load(QByteArrayView record) {
    if (record.size() != m_record.size())
        throw ParadoxError::invalidRequest(m_table,
                                           QString("Record non valido per la tabella %1").arg(m_table));
    std::memcpy(m_record.data(), record.data(), size_t(record.size()));
}

void RecordBuilder::reject(int field, const QString& why) const {
    const Field& f = m_schema->field(field);
    throw ParadoxError::invalidRequest(
        m_table, QString("Valore non valido per il campo %1 della tabella %2").arg(f.name, m_table),
        QString("campo %1 (%2): %3").arg(f.name, f.notation(), why));
}

char* RecordBuilder::fieldData(int field, FieldType expected, bool any) {
    if (field < 0 || field >= m_schema->fieldCount())
        throw ParadoxError::invalidRequest(
            m_table, QString("Campo %1 inesistente nella tabella %2").arg(field).arg(m_table));
    const Field& f = m_schema->field(field);
    if (!any && f.type != expected)
        reject(field, "tipo di valore non adatto al campo");
    return m_record.data() + m_schema->offset(field);
}

void RecordBuilder::setNull(int field) {
    const Field& f = m_schema->field(field);
    if (isBlobType(f.type))
        storeBlob(field, {});
    else
        std::memset(fieldData(field, f.type), 0, size_t(f.length()));
}

void RecordBuilder::setText(int field, QStringView text) {
    const Field& f = m_schema->field(field);
    if (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo) {
        if (!encodeCp1252(text, m_scratch))
            reject(field, "carattere non rappresentabile in Windows-1252");
        storeBlob(field, m_scratch);
        return;
    }
    char* p = fieldData(field, FieldType::Alpha);
    if (text.size() > f.size)
        reject(field, QString("testo di %1 caratteri oltre la lunghezza").arg(text.size()));
    std::memset(p, 0, size_t(f.size));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = unicodeToCp1252(text[i].unicode());
        if (b <= 0)
            reject(field, "carattere non rappresentabile in Windows-1252");
        p[i] = char(b);
    }
}

void RecordBuilder::setInt(int field, qint64 value) {
    const Field& f = m_schema->field(field);
    const bool isShort = f.type == FieldType::Short;
    if (!isShort && f.type != FieldType::Long && f.type != FieldType::AutoIncrement) {
        setValue(field, value);
        return;
    }
    const qint64 limit = isShort ? 32767 : 2147483647;
    if (value < -limit || value > limit)
        reject(field, QString("%1 fuori intervallo").arg(value));
    encodeInt(fieldData(field, f.type), isShort ? 2 : 4, value);
}

void RecordBuilder::setDouble(int field, double value) {
    const Field& f = m_schema->field(field);
    if (f.type != FieldType::Number && f.type != FieldType::Currency) {
        setValue(field, value);
        return;
    }
    if (!std::isfinite(value))
        reject(field, "numero non finito");
    encodeDouble(fieldData(field, f.type), value);
}

void RecordBuilder::setDate(int field, const QDate& date) {
    char* p = fieldData(field, FieldType::Date);
    if (date.isNull()) {
        std::memset(p, 0, 4);
        return;
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        reject(field, "data fuori dagli anni 1..9999");
    encodeInt(p, 4, daysOfDate(date));
}

void RecordBuilder::setBytes(int field, QByteArrayView bytes) {
    const Field& f = m_schema->field(field);
    if (isBlobType(f.type)) {
        storeBlob(field, bytes);
        return;
    }
    char* p = fieldData(field, FieldType::Bytes);
    if (bytes.size() > f.size)
        reject(field, QString("%1 byte oltre la lunghezza").arg(bytes.size()));
    std::memset(p, 0, size_t(f.size));
    std::memcpy(p, bytes.data(), size_t(bytes.size()));
}

void RecordBuilder::setValue(int field, const QVariant& value) {
    const Field& f = m_schema->field(field);
    if (isBlobType(f.type)) {
        if (!value.isValid() || value.isNull())
            storeBlob(field, {});
        else if (value.metaType().id() == QMetaType::QByteArray)
            setBytes(field, value.toByteArray());
        else if (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo)
            setText(field, value.toString());
        else
            reject(field, "valore non binario");
        return;
    }
    QString problem;
    if (!encodeValue(f, value, fieldData(field, f.type), problem))
        reject(field, problem);
}

void RecordBuilder::storeBlob(int field, QByteArrayView data) {
    const Field& f = m_schema->field(field);
    char* p = fieldData(field, f.type, true);
    const int leader = f.size;
    char* tail = p + leader;
    if (const quint32 old = le32(tail); old != 0 && m_blobs)
        m_blobs->release(old);
    else if (old != 0)
        reject(field, "il file .MB non è disponibile");
    std::memset(p, 0, size_t(f.length()));
    if (data.isEmpty())
        return;
    if (data.size() > 0x7FFFFFFF)
        reject(field, "valore troppo lungo");
    std::memcpy(p, data.data(), size_t(std::min<qsizetype>(data.size(), leader)));
    quint32 pointer = 0;
    quint16 mod = 0;
    if (data.size() > leader) {
        if (!m_blobs)
            reject(field, "il file .MB non è disponibile");
        pointer = m_blobs->store(data, mod);
    }
    putLe32(tail, pointer);
    putLe32(tail + 4, quint32(data.size()));
    putLe16(tail + 8, mod);
}

} // namespace brivalo::paradox
