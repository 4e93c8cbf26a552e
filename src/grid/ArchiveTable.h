#pragma once
// An archive table (the grid's table mode): every row of one table, ordered by its index
// field names, optionally restricted by a search condition whose values are bound. The
// table and field names are checked against the database before the statement is built.

#include "grid/ArchiveDataSet.h"
#include "grid/ColumnSearch.h"

#include <optional>

namespace brivalo::grid {

class ArchiveTable : public ArchiveDataSet {
    Q_OBJECT
public:
    using ArchiveDataSet::ArchiveDataSet;

    Kind kind() const override { return Kind::Table; }
    bool isTable() const override { return true; }

    void setTableName(const QString& table);
    QString tableName() const { return m_table; }
    QString updateTableName() const override { return m_table; }

    /// Orders the rows by fields named and separated by ";" (descending when asked).
    /// Takes effect at the next opening.
    void setIndexFieldNames(const QString& fields, bool descending = false);
    QString indexFieldNames() const { return m_indexFields; }
    /// One entry per index of the table: its fields joined with ";".
    QStringList indexDefinitions();
    /// Orders by the fields of the table's first index.
    void useFirstIndex() override;

    /// Restricts the rows ("WHERE (...)" with bound values); nothing drops the restriction.
    void setFilter(std::optional<SqlCondition> condition) { m_filter = std::move(condition); }
    bool isFiltered() const { return m_filter.has_value(); }

    /// Deletes every row of the table in the data set's transaction (the data set closes).
    void emptyTable();

protected:
    QString statementText() const override;
    QString unorderedText() const override;
    QVariantList statementParameters() const override;

private:
    QString checkedTable() const;

    QString m_table;
    QString m_indexFields;
    bool m_descending = false;
    std::optional<SqlCondition> m_filter;
};

} // namespace brivalo::grid
