#pragma once
// The record layout of a table: its fields in order, each one's offset in the record,
// the record size and how many leading fields form the primary key. Immutable once built;
// records and views share it.

#include "platform/paradox/Field.h"

#include <QAnyStringView>
#include <QHash>
#include <QList>

namespace brivalo::paradox {

class TableSchema {
public:
    /// Where a field lies in a record, in the form the record views read it.
    struct Slot {
        int offset;
        int length;
        FieldType type;
        int size;
    };

    TableSchema() = default;
    /// Precondition: every field is valid (Field::problem() is empty), names are unique
    /// without regard to case and keyFieldCount <= fields.size(); checked by the callers.
    TableSchema(QList<Field> fields, int keyFieldCount);

    const QList<Field>& fields() const { return m_fields; }
    const Field& field(int index) const { return m_fields[index]; }
    int fieldCount() const { return int(m_fields.size()); }
    int offset(int index) const { return m_slots[index].offset; }
    const Slot& slot(int index) const { return m_slots[index]; }
    /// The slots of every field in order (fieldCount() of them).
    const Slot* slotData() const { return m_slots.constData(); }
    int recordSize() const { return m_recordSize; }
    int keyFieldCount() const { return m_keyFieldCount; }
    /// Bytes of the first `fields` key fields (the whole key when -1).
    int keyLength(int fields = -1) const;
    /// The field with this name without regard to case, or -1.
    int indexOf(QAnyStringView name) const;

    /// Empty when the list can form a table, otherwise the reason.
    static QString problem(const QList<Field>& fields, int keyFieldCount);

private:
    QList<Field> m_fields;
    QList<Slot> m_slots;
    QHash<QString, int> m_byLowerName;
    int m_recordSize = 0;
    int m_keyFieldCount = 0;
};

} // namespace brivalo::paradox
