#pragma once
// Where a grid keeps its search dialog between openings: one row of the position table
// (STOPOS1, or the table the grid names) per project, situation and user, with the
// dialog's position (PosX, PosY), its search kind (Info3), "Upper" (Info4, 1 or 0) and
// its ordering (Info1). A row is written only when a value differs, and inserted with its
// key when there is none; the window size columns of a shared row are left alone, and so
// is the position when the placement has none (a run that keeps no positions). Reads
// and writes run on a transaction of their own; failures go to the log and read as "no row".

#include "grid/ColumnSearch.h"
#include "platform/firebird/Attachment.h"

#include <QPoint>
#include <optional>

namespace brivalo::environment {
class TechnicalLog;
}

namespace brivalo::grid {

struct SearchDialogPlacement {
    std::optional<QPoint> position;
    SearchKind kind = SearchKind::GreaterOrEqual;
    bool upper = true;
    SearchOrdering ordering = SearchOrdering::Ascending;

    bool operator==(const SearchDialogPlacement&) const = default;
};

class SearchDialogStore {
public:
    SearchDialogStore(firebird::Attachment& database, QString table,
                      const environment::TechnicalLog* log = nullptr);

    std::optional<SearchDialogPlacement> read(int project, int situation, int user);
    /// True when a row was written.
    bool save(int project, int situation, int user, const SearchDialogPlacement& placement);

private:
    QString checkedTable();

    firebird::Attachment& m_database;
    QString m_table;
    const environment::TechnicalLog* m_log;
};

} // namespace brivalo::grid
