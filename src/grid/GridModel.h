#pragma once
// The table model a grid view shows: the rows of the grid's data set, in the columns of
// the grid's layout (order, titles, colours), as the host shows values as text. Rows come
// as the view asks for them (canFetchMore/fetchMore read the next page); fetchAll() reads
// to the end, for going to the last row.

#include "grid/GridEngine.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace brivalo::grid {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(GridEngine& engine, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void fetchAll();
    /// The data set's field shown in a column (-1 when none).
    int fieldOfColumn(int column) const;

private:
    void attach(GridDataSet* dataSet);
    void rebuild();
    void rowsChanged();

    GridEngine& m_engine;
    QPointer<GridDataSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace brivalo::grid
