#include "grid/GridDataSet.h"

#include <algorithm>

namespace brivalo::grid {

int GridDataSet::fieldIndex(const QString& name) const {
    const std::vector<GridField>& list = fields();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant GridDataSet::value(int row, const QString& fieldName) const {
    const int field = fieldIndex(fieldName);
    return field < 0 ? QVariant() : value(row, field);
}

void GridDataSet::setCurrentRow(int row) {
    const int count = rowCount();
    m_currentRow = count == 0 ? -1 : std::clamp(row, 0, count - 1);
}

void GridDataSet::runBeforeOpen() {
    if (m_handlers.beforeOpen)
        m_handlers.beforeOpen();
}

void GridDataSet::runAfterOpen() {
    m_currentRow = rowCount() > 0 ? 0 : -1; // a data set opens on its first record
    if (m_handlers.afterOpen)
        m_handlers.afterOpen();
}

} // namespace brivalo::grid
