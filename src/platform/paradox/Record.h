#pragma once
// The convenient form of a record: decoded values (see RecordView::value for the types)
// and the stored bytes, sharing the table's schema. Independent of the table once made.

#include "platform/paradox/TableSchema.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace brivalo::paradox {

class Record {
public:
    Record() = default;
    Record(std::shared_ptr<const TableSchema> schema, QVariantList values, QByteArray raw)
        : m_schema(std::move(schema)), m_values(std::move(values)), m_raw(std::move(raw)) {}

    const TableSchema& schema() const { return *m_schema; }
    int fieldCount() const { return int(m_values.size()); }
    const QVariantList& values() const { return m_values; }
    /// The record's bytes as stored in the block.
    const QByteArray& raw() const { return m_raw; }

    const QVariant& value(int field) const { return m_values[field]; }
    /// The value of the field with this name (without regard to case). Throws
    /// ParadoxError (InvalidRequest) when the table has no such field.
    const QVariant& value(QAnyStringView name) const;
    bool isNull(int field) const { return !m_values[field].isValid(); }
    bool isNull(QAnyStringView name) const { return !value(name).isValid(); }

private:
    std::shared_ptr<const TableSchema> m_schema;
    QVariantList m_values;
    QByteArray m_raw;
};

} // namespace brivalo::paradox
