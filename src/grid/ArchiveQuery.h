#pragma once
// An archive query (the grid's query mode): SQL lines set by the window, the values of
// the "?" markers a search adds, and an ordering line the grid sets before it opens. Rows
// come on demand (ArchiveDataSet).

#include "grid/ArchiveDataSet.h"

#include <QStringList>

namespace brivalo::grid {

class ArchiveQuery : public ArchiveDataSet {
    Q_OBJECT
public:
    using ArchiveDataSet::ArchiveDataSet;

    Kind kind() const override { return Kind::Query; }
    bool isTable() const override { return false; }

    /// The statement as lines; only while closed.
    void setSql(const QStringList& lines);
    QStringList sql() const { return m_sql; }
    /// Values of the "?" markers of the SQL, in order.
    void setParameters(const QVariantList& values) { m_parameters = values; }
    QVariantList parameters() const { return m_parameters; }
    /// The ORDER BY line appended after the SQL ("" for none); set by the grid before opening.
    void setOrderBy(const QString& line) { m_orderBy = line; }
    QString orderBy() const { return m_orderBy; }

    /// The table that editing writes to: as set, else the table of the first field.
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    QString updateTableName() const override;

protected:
    QString statementText() const override;
    QString unorderedText() const override { return m_sql.join('\n'); }
    QVariantList statementParameters() const override { return m_parameters; }

private:
    QStringList m_sql;
    QVariantList m_parameters;
    QString m_orderBy;
    QString m_updateTable;
};

} // namespace brivalo::grid
