#pragma once
// Builds the bytes of one record for the writer and the editor. Typed setters encode
// straight into the record without allocating; setValue takes the convenient form.
// Memo and blob values that do not fit their leader go to the .MB file through the
// BlobWriter (required for such values). A value that does not fit its field (text too
// long, a character Windows-1252 has not, a number out of range) throws ParadoxError
// (InvalidRequest): nothing is silently cut or changed.

#include "platform/paradox/TableSchema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QVariant>

#include <memory>

namespace brivalo::paradox {

class BlobWriter;

class RecordBuilder {
public:
    RecordBuilder(std::shared_ptr<const TableSchema> schema, const QString& table,
                  BlobWriter* blobs = nullptr);

    const TableSchema& schema() const { return *m_schema; }
    void setBlobWriter(BlobWriter* blobs) { m_blobs = blobs; }
    /// Every field empty.
    void clear();
    /// Starts from an existing record's bytes (same schema).
    void load(QByteArrayView record);

    void setNull(int field);
    /// Alpha, memo and formatted memo fields.
    void setText(int field, QStringView text);
    void setText(int field, const char* utf8) { setText(field, QString::fromUtf8(utf8)); }
    /// Short, long and autoincrement fields.
    void setInt(int field, qint64 value);
    /// Number and money fields.
    void setDouble(int field, double value);
    void setDate(int field, const QDate& date);
    /// Blob, OLE, graphic, formatted memo and bytes fields.
    void setBytes(int field, QByteArrayView bytes);
    /// Any field from the convenient form (an invalid QVariant empties the field).
    void setValue(int field, const QVariant& value);

    QByteArrayView bytes() const { return m_record; }

private:
    char* fieldData(int field, FieldType expected, bool any = false);
    void storeBlob(int field, QByteArrayView data);
    [[noreturn]] void reject(int field, const QString& why) const;

    std::shared_ptr<const TableSchema> m_schema;
    QString m_table;
    BlobWriter* m_blobs;
    QByteArray m_record;
    QByteArray m_scratch;
};

} // namespace brivalo::paradox
