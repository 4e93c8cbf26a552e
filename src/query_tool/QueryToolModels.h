#pragma once
// The item models of the query tool's two grids: the field table (TabIntTmp) with its rows
// drawn by kind and only the conditions of column rows editable, and the result
// (TabRispTmp) read a page at a time, each value shown with its column's digit grouping.

#include "query_tool/QueryDefinition.h"

#include <QAbstractTableModel>

namespace brivalo::query_tool {

class QueryResult;
class ViewCodes;

class FieldTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnNumero, ColumnNome, ColumnMostra, ColumnCondizione, ColumnCount };

    explicit FieldTableModel(QueryDefinition& definition, QObject* parent = nullptr);

    /// The field table changed through a command: everything is read again.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QueryDefinition& m_definition;
};

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultModel(QueryResult& result, const ViewCodes& codes, QObject* parent = nullptr);

    /// The codes changed (F5): the values are shown again.
    void refreshValues();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QueryResult& m_result;
    const ViewCodes& m_codes;
    int m_rows = 0;
};

} // namespace brivalo::query_tool
