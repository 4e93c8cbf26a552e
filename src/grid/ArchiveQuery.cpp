#include "grid/ArchiveQuery.h"

#include <stdexcept>

namespace brivalo::grid {

void ArchiveQuery::setSql(const QStringList& lines) {
    if (isOpen())
        throw std::logic_error("the SQL of an open query cannot change");
    m_sql = lines;
}

QString ArchiveQuery::statementText() const {
    QStringList lines = m_sql;
    if (!m_orderBy.isEmpty())
        lines << m_orderBy;
    return lines.join('\n');
}

QString ArchiveQuery::updateTableName() const {
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    for (const GridField& f : fields())
        if (!f.origin.isEmpty())
            return f.origin.section('.', 0, 0).remove('"');
    return {};
}

} // namespace brivalo::grid
