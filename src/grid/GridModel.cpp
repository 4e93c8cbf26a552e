#include "grid/GridModel.h"

#include "platform/text/HostFormat.h"

#include <QBrush>

namespace brivalo::grid {

GridModel::GridModel(GridEngine& engine, QObject* parent) : QAbstractTableModel(parent), m_engine(engine) {
    connect(&engine, &GridEngine::columnsChanged, this, &GridModel::rebuild);
    connect(&engine, &GridEngine::titleColoursChanged, this, [this] {
        if (m_columns > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    });
    attach(engine.SorgenteDati());
}

void GridModel::attach(GridDataSet* dataSet) {
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &GridDataSet::reset, this, &GridModel::rebuild);
        connect(dataSet, &GridDataSet::rowCountChanged, this, &GridModel::rowsChanged);
    }
    rebuild();
}

void GridModel::rebuild() {
    if (m_dataSet != m_engine.SorgenteDati()) {
        attach(m_engine.SorgenteDati());
        return;
    }
    beginResetModel();
    const bool open = m_dataSet && m_dataSet->isOpen();
    m_rows = open ? m_dataSet->rowCount() : 0;
    m_columns = open ? m_engine.columns().size() : 0;
    endResetModel();
}

void GridModel::rowsChanged() {
    const int now = m_dataSet && m_dataSet->isOpen() ? m_dataSet->rowCount() : 0;
    if (now > m_rows) {
        beginInsertRows({}, m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    } else if (now < m_rows) {
        rebuild();
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

int GridModel::fieldOfColumn(int column) const {
    if (column < 0 || column >= m_columns || column >= m_engine.columns().size())
        return -1;
    return m_engine.columns().at(column).field;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet || index.row() >= m_rows)
        return {};
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QVariant value = m_dataSet->value(index.row(), field);
        if (value.typeId() == QMetaType::QByteArray)
            return QStringLiteral("(BLOB)");
        return text::valueToText(value);
    }
    case Qt::TextAlignmentRole:
        if (field < int(m_dataSet->fields().size()) && m_dataSet->fields()[size_t(field)].isNumeric())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = m_engine.columnColour(index.column());
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns || section >= m_engine.columns().size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_engine.columns().at(section).caption;
    case Qt::BackgroundRole: {
        const QColor colour = m_engine.titleColour(section);
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_dataSet && m_dataSet->isOpen() && m_dataSet->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        m_dataSet->fetchMore(); // rowCountChanged inserts the new rows
}

void GridModel::fetchAll() {
    if (m_dataSet && m_dataSet->isOpen())
        m_dataSet->fetchAll();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace brivalo::grid
