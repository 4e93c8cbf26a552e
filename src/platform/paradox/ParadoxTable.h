#pragma once
// Reader of a Paradox table (.DB with its .PX, .MB and secondary .Xnn/.Ynn files).
//
// Opening checks the header against the file and walks the block chain once, so a
// damaged, truncated or hostile file is refused before any row is returned; values are
// checked again as they are decoded. Every failure is a ParadoxError: Missing for a table
// that is not there, Damaged (with the Italian "La tabella X.DB è danneggiata o non
// leggibile" and the technical cause) for anything wrong in its files, InvalidRequest for
// a question the table cannot answer (unknown field, a key value of the wrong kind).
//
// Two ways to read records:
//  - the convenient one: Record objects holding QVariant values (RecordView::value lists
//    the types), from records(), primaryRange(), findByKey(), secondaryRange();
//  - the fast one for scans: RecordCursor or the visitor overloads hand a RecordView that
//    decodes single fields without allocating.
//
// Keys and order. Field values are compared by their stored bytes, which order numbers,
// dates and times like their values and alpha values by Windows-1252 code ("ascii" order).
//  - Primary index: ranges and lookups use the .PX file to find the first block when it is
//    present, matches the table and the table sorts by bytes; the answer is checked against
//    the data (the block before the start must hold smaller keys), and when the .PX is
//    absent, damaged, stale or the table uses another sort order, an index built in memory
//    from one scan is used instead (AccessPath::MemoryIndex). The rows are the same.
//  - Secondary index on one field: the maintained single-field index files "<TABLE>.Xnn"
//    and ".Ynn" (nn = field number in hex) are used when present and consistent with the
//    table (every entry must lead to a record with the same key and value). Otherwise a
//    full scan keeps the rows in the range and orders them by the field, equal values in
//    primary key order (the order of the data), exactly the order of the index. Composite
//    or case-insensitive indexes (".XGn") are not used.
//  - Range bounds are inclusive; an invalid QVariant bound means "no bound". Empty values
//    sort first, so a lower bound excludes them.
//
// A table object is used by one thread at a time.

#include "platform/paradox/Record.h"
#include "platform/paradox/RecordView.h"
#include "platform/paradox/TableSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace brivalo::paradox {

class ParadoxTable {
public:
    enum class AccessPath {
        Scan,        ///< every record was read
        IndexFile,   ///< the .PX or .Xnn/.Ynn files were used
        MemoryIndex, ///< a key index built in memory from one scan was used
    };
    /// Receives each record; return false to stop.
    using Visitor = std::function<bool(const RecordView&)>;

    /// Opens "fileName" (e.g. "PNOTA.DB") in `folder` (host "C:\X\PNOTA\" or native form;
    /// names are matched without regard to case). Throws ParadoxError: Missing, Damaged.
    static ParadoxTable open(const QString& folder, const QString& fileName);

    ParadoxTable(ParadoxTable&&) noexcept;
    ParadoxTable& operator=(ParadoxTable&&) noexcept;
    ~ParadoxTable();

    /// The file name as given ("PNOTA.DB").
    const QString& fileName() const;
    QString filePath() const;
    const TableSchema& schema() const;
    std::shared_ptr<const TableSchema> sharedSchema() const;
    const QList<Field>& fields() const { return schema().fields(); }
    qint64 recordCount() const;
    bool isKeyed() const { return schema().keyFieldCount() > 0; }
    /// The field with this name without regard to case, or -1.
    int fieldIndex(QAnyStringView name) const { return schema().indexOf(name); }
    /// As fieldIndex, but throws ParadoxError (InvalidRequest) for an unknown name.
    int requireField(QAnyStringView name) const;
    /// Whether a usable .PX file is present.
    bool hasPrimaryIndexFile() const;
    /// Whether a usable single-field secondary index file is present for this field.
    bool hasSecondaryIndexFile(QAnyStringView field) const;
    /// How the last range, lookup, minimum or maximum was answered.
    AccessPath lastAccessPath() const;

    /// Every record in the table's order (key order for a keyed table).
    void scan(const Visitor& visit) const;
    QList<Record> records() const;

    /// Records whose first low.size() key fields lie between `low` and `high` (inclusive,
    /// both lists of the same length, 1..key fields, values of the fields' types), in key
    /// order. Throws InvalidRequest for an unkeyed table or values that do not fit the key.
    QList<Record> primaryRange(const QVariantList& low, const QVariantList& high) const;
    void primaryRange(const QVariantList& low, const QVariantList& high, const Visitor& visit) const;
    /// The first record whose key starts with `key` (the whole key or its first fields).
    std::optional<Record> findByKey(const QVariantList& key) const;

    /// Records whose `field` lies between `low` and `high`, in the order of a secondary
    /// index on that field (equal values in primary key order).
    QList<Record> secondaryRange(QAnyStringView field, const QVariant& low, const QVariant& high) const;
    void secondaryRange(QAnyStringView field, const QVariant& low, const QVariant& high,
                        const Visitor& visit) const;

    /// The smallest and greatest non-empty value of a field (invalid QVariant when all are empty).
    QVariant minimum(QAnyStringView field) const;
    QVariant maximum(QAnyStringView field) const;

    /// Full check of the table: every record and value, key order, every .MB pointer, the
    /// .PX tree and the secondary index files against the data. Throws ParadoxError (Damaged).
    void check() const;

private:
    struct Impl;
    explicit ParadoxTable(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
    friend class RecordCursor;
};

/// Walks the records of a table in its order, one view at a time, reading each block
/// once into a buffer it reuses. The table must outlive the cursor.
class RecordCursor {
public:
    explicit RecordCursor(const ParadoxTable& table);
    /// Moves to the next record; false at the end.
    bool next();
    /// The current record; valid until next() is called again.
    const RecordView& record() const { return m_view; }

private:
    const ParadoxTable::Impl* m_table;
    QByteArray m_block;
    int m_position = -1;
    int m_slot = 0;
    int m_count = 0;
    RecordView m_view;
};

} // namespace brivalo::paradox
