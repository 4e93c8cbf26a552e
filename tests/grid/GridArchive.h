#pragma once
// A company archive for grid tests: the host fixture's archive (with STOASP1, SETGRID,
// STOPOS1 and TABX) plus archive tables created from the archive schema, a connection
// and a window transaction on it.

#include "grid/ColumnSearch.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "support/HostFixture.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace brivalo::testing {

class GridArchive {
public:
    GridArchive();
    ~GridArchive();

    HostFixture& fixture() { return m_fixture; }
    firebird::Attachment& database() { return m_db; }
    /// A concurrency, no-wait transaction like a window's own.
    firebird::Transaction& windowTransaction() { return *m_window; }

    /// Creates an archive table of the schema; with a primary key on its key columns when asked.
    void createArchiveTable(const QString& name, bool primaryKey = true);
    /// Inserts rows (values for the listed columns) in one transaction.
    void insert(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
    /// Runs statements, each committed.
    void execute(const QStringList& statements);
    QString scalar(const QString& sql);

private:
    HostFixture m_fixture;
    firebird::Attachment m_db;
    std::unique_ptr<firebird::Transaction> m_window;
};

/// A search request of the dialog's kind.
inline grid::SearchRequest makeRequest(const QString& text, grid::SearchKind kind, bool upper,
                                       grid::SearchOrdering ordering = grid::SearchOrdering::Ascending) {
    grid::SearchRequest r;
    r.text = text;
    r.kind = kind;
    r.upper = upper;
    r.ordering = ordering;
    return r;
}

} // namespace brivalo::testing
