#pragma once
// An in-memory table shown by a grid (the grid's in-memory mode). The table belongs to
// the window; after changing it outside the grid (appending, sorting, filtering) the
// window calls refresh() so that the grid shows the change.

#include "grid/GridDataSet.h"
#include "platform/memtable/MemTable.h"

namespace brivalo::grid {

class MemoryDataSet : public GridDataSet {
    Q_OBJECT
public:
    explicit MemoryDataSet(memtable::MemTable& table, QObject* parent = nullptr);

    Kind kind() const override { return Kind::Memory; }
    bool isOpen() const override { return m_open; }
    void open() override;
    void close() override;
    const std::vector<GridField>& fields() const override { return m_fields; }
    int rowCount() const override { return m_open ? m_table.recordCount() : 0; }
    QVariant value(int row, int field) const override;

    memtable::MemTable& table() { return m_table; }
    /// The table changed: observers read it again.
    void refresh();

private:
    memtable::MemTable& m_table;
    std::vector<GridField> m_fields;
    bool m_open = false;
};

} // namespace brivalo::grid
