/*
 * Adapts the query definition and the query result to Qt item models. The field model reads the
 * field table directly and sends condition edits through editing::setCondition. The result model
 * keeps its own row count and follows the result's reset and rowsFetched signals. The view's
 * fetchMore asks the result for a page, and the signal then inserts the rows.
 */
#include "query_tool/QueryToolModels.h"

#include "query_tool/DefinitionEditing.h"
#include "query_tool/QueryResult.h"
#include "query_tool/ValueFormatting.h"
#include "query_tool/ViewCodes.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace brivalo::query_tool {

FieldTableModel::FieldTableModel(QueryDefinition& definition, QObject* parent)
    : QAbstractTableModel(parent), m_definition(definition) {}

void FieldTableModel::refresh() {
    beginResetModel();
    // An empty reset makes every view read all rows again, whatever the command changed.
    endResetModel();
}

int FieldTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_definition.TabIntTmp().size();
}

int FieldTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FieldTableModel::data(const QModelIndex& index, int role) const {
    // Guards against a view asking for a row the table no longer has.
    if (!index.isValid() || index.row() >= m_definition.TabIntTmp().size())
        return {};
    const FieldRow& r = m_definition.TabIntTmp().at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColumnNumero:
            return r.Numero;
        case ColumnNome:
            return r.Nome;
        case ColumnMostra:
            return r.Mostra;
        default:
            // Any column beyond Mostra shows the condition.
            return r.Condizione;
        }
    }
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        // Each kind of row has its colour; hidden columns keep the grid's own.
        QColor background;
        switch (r.Mostra) {
        case mostra::Shown:
            // Shown rows take the palette's window colour rather than a fixed one.
            background = QGuiApplication::palette().color(QPalette::Window);
            break;
        case mostra::LeftJoinHeader:
        case mostra::RightJoinHeader:
            background = Qt::red;
            break;
        case mostra::JoinKey:
            background = Qt::yellow;
            break;
        case mostra::Lock:
            background = Qt::magenta;
            break;
        case mostra::Frozen:
            background = Qt::cyan;
            break;
        default:
            return {};
        }
        // Coloured rows always get black text so it stays readable on the fixed background.
        return role == Qt::BackgroundRole ? QBrush(background) : QBrush(Qt::black);
    }
    return {};
}

QVariant FieldTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles follow the order of the Column enum.
    static const char* titles[] = {"Numero", "Nome", "M", "Condizione"};
    return section >= 0 && section < ColumnCount ? QString(titles[section]) : QVariant();
}

Qt::ItemFlags FieldTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the condition cell is editable, and only on rows isEditable accepts.
    if (index.column() == ColumnCondizione && m_definition.isEditable(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool FieldTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // setCondition decides whether the text is taken; a refusal leaves the cell unchanged and
    // sends no dataChanged.
    if (role != Qt::EditRole || index.column() != ColumnCondizione ||
        !editing::setCondition(m_definition, index.row(), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

ResultModel::ResultModel(QueryResult& result, const ViewCodes& codes, QObject* parent)
    : QAbstractTableModel(parent), m_result(result), m_codes(codes) {
    connect(&m_result, &QueryResult::reset, this, [this] {
        beginResetModel();
        // After a reset the count starts from the rows already known, 0 when the result is closed.
        m_rows = m_result.knownRows();
        endResetModel();
    });
    connect(&m_result, &QueryResult::rowsFetched, this, [this] {
        const int known = m_result.knownRows();
        // Rows are only ever appended. With 100 rows known and a page of 100 more, rows 100..199
        // are inserted.
        if (known > m_rows) {
            beginInsertRows({}, m_rows, known - 1);
            m_rows = known;
            endInsertRows();
        }
    });
}

void ResultModel::refreshValues() {
    // Repaints every known cell because the codes can change any column's grouping.
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    // A closed result shows no columns, even though the column list from the last open is still
    // kept.
    return parent.isValid() || !m_result.isOpen() ? 0 : m_result.columnCount();
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const ColumnType type = m_result.columnType(index.column());
    // The codes may cover fewer columns than the result; the rest are shown without grouping (0).
    const int grouping = index.column() < m_codes.size() ? m_codes.grouping(index.column()) : 0;
    if (role == Qt::DisplayRole)
        return displayText(m_result.value(index.row(), index.column()), type, grouping);
    if (role == Qt::TextAlignmentRole)
        return int((type.isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
        return m_result.columnName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const {
    // The view keeps calling this while scrolling; it stops at the end of the result or when the
    // result is closed.
    return !parent.isValid() && m_result.isOpen() && !m_result.atEnd();
}

void ResultModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    m_result.fetchMore(); // rowsFetched adds the rows
}

} // namespace brivalo::query_tool
