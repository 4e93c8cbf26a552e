#include "grid/MemoryDataSet.h"

namespace brivalo::grid {
namespace {

FieldClass classOf(memtable::FieldType type) {
    using memtable::FieldType;
    switch (type) {
    case FieldType::String:
        return FieldClass::Text;
    case FieldType::Memo:
        return FieldClass::Blob;
    case FieldType::Date:
        return FieldClass::Date;
    case FieldType::DateTime:
        return FieldClass::DateTime;
    case FieldType::Boolean:
        return FieldClass::Boolean;
    default:
        return FieldClass::Numeric;
    }
}

} // namespace

MemoryDataSet::MemoryDataSet(memtable::MemTable& table, QObject* parent)
    : GridDataSet(parent), m_table(table) {}

void MemoryDataSet::open() {
    if (m_open)
        return;
    runBeforeOpen();
    m_fields.clear();
    for (const memtable::FieldDef& def : m_table.fields()) {
        GridField f;
        f.name = def.name;
        f.fieldClass = classOf(def.type);
        f.size = def.type == memtable::FieldType::String ? def.size : 0;
        m_fields.push_back(f);
    }
    m_open = true;
    runAfterOpen();
    emit reset();
}

void MemoryDataSet::close() {
    if (!m_open)
        return;
    m_open = false;
    m_fields.clear();
    setCurrentRow(-1);
    emit reset();
}

QVariant MemoryDataSet::value(int row, int field) const {
    if (!m_open || row < 0 || row >= m_table.recordCount() || field < 0 || field >= m_table.fieldCount())
        return {};
    return m_table.value(row, field);
}

void MemoryDataSet::refresh() {
    if (m_open)
        setCurrentRow(currentRow());
    emit reset();
}

} // namespace brivalo::grid
