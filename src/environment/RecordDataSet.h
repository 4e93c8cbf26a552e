#pragma once
// What the environment's record helpers (commit and refresh, undo, delete, new keys)
// need from the data set of an editing window: an archive query or table with a current
// record, a pending edit and the transaction it runs on. The grid's archive data sets
// implement it.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace brivalo::firebird {
class Attachment;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::environment {

class RecordDataSet {
public:
    /// Where the current record was: its row and the value of its key field.
    struct Bookmark {
        int row = -1;
        QVariant key;
    };

    virtual ~RecordDataSet() = default;

    virtual bool isOpen() const = 0;
    /// Opens (re-reads) the data set; throws firebird::Error.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual firebird::Transaction& transaction() = 0;
    firebird::Attachment& database();
    /// True for a table data set (its index is reset after a refresh and it can be emptied).
    virtual bool isTable() const = 0;
    /// Table data sets: order by the fields of the table's first index.
    virtual void useFirstIndex() {}
    /// The archive table whose rows are edited.
    virtual QString updateTableName() const = 0;
    /// The key field: the data set's first field.
    virtual QString keyFieldName() const = 0;

    /// Rows of the data set (reads them all).
    virtual int recordCount() = 0;
    virtual QVariant fieldValue(const QString& field) const = 0;
    virtual Bookmark bookmark() const = 0;
    /// Goes back to a bookmarked record: by its key when it still exists, else by its row.
    virtual bool gotoBookmark(const Bookmark& bookmark) = 0;
    virtual void first() = 0;
    virtual void last() = 0;
    /// The first record whose field holds the value becomes current; false when none.
    virtual bool locate(const QString& field, const QVariant& value) = 0;

    /// The data set's field names, and any row's values (for printing).
    virtual QStringList fieldNames() const = 0;
    virtual QVariant valueAt(int row, int field) const = 0;

    virtual bool hasPendingEdit() const = 0;
    /// Writes the pending edit or new record in the data set's transaction (no commit).
    virtual void post() = 0;
    virtual void cancelEdit() = 0;
    /// A new record with one field set, written at once; it becomes current.
    virtual void appendRecord(const QString& field, const QVariant& value) = 0;
    /// Deletes the current record in the data set's transaction.
    virtual void deleteCurrent() = 0;
};

/// The bookmark slot and its flag: the current record remembered between commit and refresh.
struct BookmarkSlot {
    RecordDataSet::Bookmark bookmark;
    bool valid = false;
};

} // namespace brivalo::environment
