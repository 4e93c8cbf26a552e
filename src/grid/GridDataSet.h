#pragma once
// What a grid shows: a data set of one of three kinds (an archive query, an archive
// table, an in-memory table). Each kind gives its fields and its rows; rows may come on
// demand (rowCount() grows as pages are fetched, fetchAll() learns them all). A data set
// has a current row, which the grid keeps in step with the view.
//
// Opening runs two handlers that whoever binds the data set may install (the grid orders
// the query before it opens and applies its layout after): beforeOpen runs before the
// statement is prepared, afterOpen once the first rows are there. Observers (the grid's
// model) follow the signals.

#include "grid/GridField.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <vector>

namespace brivalo::grid {

class GridDataSet : public QObject {
    Q_OBJECT
public:
    /// The kinds, numbered as the grid's TipoTabella.
    enum class Kind { Query = 0, Table = 1, Memory = 2 };

    struct OpenHandlers {
        std::function<void()> beforeOpen;
        std::function<void()> afterOpen;
    };

    using QObject::QObject;
    ~GridDataSet() override = default;

    virtual Kind kind() const = 0;
    virtual bool isOpen() const = 0;
    /// Opens the data set (runs beforeOpen, reads the first rows, runs afterOpen).
    /// Archive kinds throw firebird::Error when the statement fails.
    virtual void open() = 0;
    virtual void close() = 0;
    /// Fields in the data set's order; empty while closed.
    virtual const std::vector<GridField>& fields() const = 0;
    int fieldIndex(const QString& name) const;

    /// Rows known so far.
    virtual int rowCount() const = 0;
    /// Whether rows beyond rowCount() may exist.
    virtual bool canFetchMore() const { return false; }
    /// Reads the next page of rows (rowCount() grows).
    virtual void fetchMore() {}
    /// Reads to the end, so that rowCount() is the number of rows.
    virtual void fetchAll() {}
    /// A value of a known row; an invalid QVariant for NULL or outside the rows.
    virtual QVariant value(int row, int field) const = 0;
    QVariant value(int row, const QString& fieldName) const;

    int currentRow() const { return m_currentRow; }
    /// Moves the current row (clamped to the known rows; -1 when there are none).
    void setCurrentRow(int row);
    QVariant currentValue(const QString& fieldName) const { return value(m_currentRow, fieldName); }

    const OpenHandlers& openHandlers() const { return m_handlers; }
    void setOpenHandlers(OpenHandlers handlers) { m_handlers = std::move(handlers); }

signals:
    /// The data set opened, closed or was rebuilt (new order, filter): everything may differ.
    void reset();
    /// rowCount() changed without the rows before it changing (more rows fetched).
    void rowCountChanged();

protected:
    void runBeforeOpen();
    void runAfterOpen();

private:
    OpenHandlers m_handlers;
    int m_currentRow = -1;
};

} // namespace brivalo::grid
