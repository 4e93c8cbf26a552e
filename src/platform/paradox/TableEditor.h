#pragma once
// Changes an existing table in place: fields added at the end (empty in existing rows),
// fields of a row found by its key updated, rows inserted. Changes are collected in
// memory and written by commit():
//  1. the table's files are written again under temporary names in the same folder:
//     the .DB (records in the same order, each keeping its bytes but for the changed
//     fields), the .PX rebuilt over the new blocks, every single-field secondary index
//     (.Xnn/.Ynn) rebuilt, and the .MB copied with new values appended (old ones marked
//     deleted) when a memo or blob changed; header bytes whose meaning is not documented
//     are kept from the original files;
//  2. the lock check is repeated;
//  3. each original file is renamed to "<name>.bak" (e.g. "CODIVA.DB.bak", "CODIVA.PX.bak";
//     an older backup of that name is replaced) and the new file takes its name. When a
//     step fails the steps done are undone and the table stays as it was.
// A table the host holds (see LockDetector) is refused with ParadoxError (Locked) both
// when the editor opens and at commit, and nothing is written. A table with indexes this
// layer cannot rebuild (composite or case-insensitive ".XGn") is refused (WriteFailed).
// Records keep the order they have in the file. Under a sort order other than "ascii"
// (see TableHeader::sortsByBytes) the place of a new alpha key cannot be known, so rows
// cannot be inserted there (InvalidRequest) and a secondary index on an alpha field cannot
// be rebuilt (WriteFailed at open); updates and added fields work.
// Validity-check files (.VAL) are left as they are: fields are only added at the end.

#include "platform/paradox/Field.h"
#include "platform/paradox/TableSchema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace brivalo::paradox {

class TableEditor {
public:
    /// Reads the table and checks every value. Throws ParadoxError: Missing, Damaged, Locked,
    /// WriteFailed (indexes that cannot be rebuilt).
    static TableEditor open(const QString& folder, const QString& fileName);
    TableEditor(TableEditor&&) noexcept;
    TableEditor& operator=(TableEditor&&) noexcept;
    ~TableEditor();

    const TableSchema& schema() const;
    bool hasField(QAnyStringView name) const { return schema().indexOf(name) >= 0; }
    qint64 recordCount() const;

    /// Adds a field after the last one; existing rows get an empty value. Throws
    /// InvalidRequest for an existing name or an invalid definition.
    void addField(const Field& field);
    /// Sets fields (names without regard to case) of the first row whose key starts with
    /// `key`. Returns false when there is no such row. Key fields cannot change
    /// (InvalidRequest), nor can values that do not fit their field.
    bool updateRecord(const QVariantList& key, const QVariantMap& values);
    /// Inserts a row at its key's place (at the end of an unkeyed table). An empty
    /// autoincrement field gets the next number. A repeated key throws InvalidRequest.
    void insertRecord(const QVariantMap& values);

    /// Writes the changes as described above. Afterwards the editor is closed.
    /// Throws ParadoxError: Locked, WriteFailed.
    void commit();
    /// The backup files made by commit() (full paths).
    const QStringList& backupFiles() const;

private:
    struct Impl;
    explicit TableEditor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace brivalo::paradox
