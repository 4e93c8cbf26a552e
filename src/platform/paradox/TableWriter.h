#pragma once
// Creates a Paradox table: the .DB file, its .PX primary index when keyed (records kept
// in key order), optional single-field secondary indexes (.Xnn/.Ynn) and the .MB file
// when there are memo or blob fields. Used by the demo generator and by test fixtures;
// records are appended through a RecordBuilder, so hundreds of thousands of rows are
// written without a QVariant per value.
//
// Every file is written under a temporary name and renamed into place by finish(); a
// table of the same name in the folder is replaced together with its companion files.
// Errors are ParadoxError: InvalidRequest for a bad definition or value (also a repeated
// key, reported by finish()), WriteFailed for the file system.

#include "platform/paradox/RecordBuilder.h"
#include "platform/paradox/TableFiles.h"
#include "platform/paradox/TableSchema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace brivalo::paradox {

struct TableOptions {
    /// The first N fields form the primary key (0: unkeyed table, no .PX).
    int keyFieldCount = 0;
    /// Fields with a single-field secondary index (keyed tables only).
    QStringList secondaryIndexes;
    /// Block size in bytes (1024, 2048, 4096, 16384, 32768); 0 chooses 4096, or larger
    /// when the table needs more than 65535 blocks.
    int blockSize = 0;
    /// Sort order recorded in the header; "ascii" orders alpha values by their bytes. Records
    /// are always ordered by bytes: another name only labels the table (to test readers).
    QString sortOrderId = "ascii";
    int sortOrderCode = 0;
};

class TableWriter {
public:
    /// Checks the definition; throws ParadoxError (InvalidRequest) when it is not valid.
    TableWriter(const QString& folder, const QString& fileName, const QList<Field>& fields,
                const TableOptions& options = {});
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    const TableSchema& schema() const { return *m_schema; }
    /// The field with this name without regard to case; throws InvalidRequest when unknown.
    int field(QAnyStringView name) const;

    /// The builder of the next record; fill it, then call appendRecord().
    RecordBuilder& record() { return m_builder; }
    /// Appends the builder's record and empties the builder; an empty autoincrement
    /// field gets the next number.
    void appendRecord();
    /// Appends a record from values in field order (missing trailing values are empty).
    void append(const QVariantList& values);
    qint64 count() const { return m_count; }

    /// Orders keyed records, writes every file and renames them into place. The writer
    /// cannot be used afterwards. Without finish() nothing replaces an existing table.
    void finish();

private:
    QString m_table;
    TableFiles m_files;
    std::shared_ptr<const TableSchema> m_schema;
    TableOptions m_options;
    QList<int> m_secondary;
    std::unique_ptr<BlobWriter> m_blobs;
    QString m_blobTemporary;
    RecordBuilder m_builder;
    QByteArray m_records;
    qint64 m_count = 0;
    qint32 m_autoIncrement = 0;
    bool m_finished = false;
};

} // namespace brivalo::paradox
