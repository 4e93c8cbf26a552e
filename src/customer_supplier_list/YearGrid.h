#pragma once
// A data grid of the list windows that shows one year of a list table ("SELECT * FROM
// ELCLIFOR WHERE" "ANNO='2024'"), with its layout kept under project 105 and its own
// situation. Before the query opens, outside one of the grid's own searches, the statement
// is rebuilt for the year and becomes the grid's initial statement; before it closes, the
// grid saves its layout. The year enters the statement only when it is four digits: any
// other text shows no rows.

#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"

#include <QString>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

class YearGrid {
public:
    static constexpr int kProject = 105;

    YearGrid(QWidget* parent, const QString& objectName, const QString& table, int situation,
             environment::TTabXForm& environment, firebird::Transaction& transaction);
    ~YearGrid();
    YearGrid(const YearGrid&) = delete;
    YearGrid& operator=(const YearGrid&) = delete;

    grid::TKVRGrid* widget() const { return m_grid; }
    /// Shows the rows of the year (reopening the query); a failure to read is told to the user.
    void showYear(const QString& year);
    /// Closes the query (the layout saved first), so that its transaction can be restarted.
    void closeQuery();

private:
    grid::TKVRGrid* m_grid;
    grid::ArchiveQuery* m_query;
    environment::TTabXForm& m_environment;
    QString m_table;
    bool m_searching = false;
};

} // namespace brivalo::customer_supplier_list
