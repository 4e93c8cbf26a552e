#pragma once
// Internal: writes the block files of a table (.DB, .PX and single-field .Xnn/.Ynn) from
// its records in final order, and puts a set of prepared files in place. Shared by
// TableWriter (new tables) and TableEditor (changes of existing ones).

#include "platform/paradox/TableFiles.h"
#include "platform/paradox/TableHeader.h"

#include <QList>
#include <QString>

#include <utility>

namespace brivalo::paradox::detail {

/// A file prepared under a temporary name and the name it will take.
struct PreparedFile {
    QString temporary;
    QString target;
};

struct TableImage {
    /// Fields, key count, version, sort order, code page, table name, autoincrement and
    /// the template bytes; counts and blocks are filled in by the writer.
    TableHeader header;
    const char* records = nullptr; ///< count * record size bytes, in key order when keyed
    qint64 count = 0;
    QList<int> secondaryFields; ///< fields with a single-field secondary index
    QByteArray primaryTemplate; ///< fixed header bytes of the .PX to keep, may be empty
};

/// The block size for `recordSize`-byte records: `wanted` when given, otherwise 4 KiB or,
/// for tables that would need more than 65535 blocks, 16 or 32 KiB. 0 when none fits.
int chooseBlockSize(int recordSize, qint64 count, int wanted);

/// Writes the .DB, .PX (keyed tables) and .Xnn/.Ynn files of the image to temporary
/// names next to their targets and returns them. Throws ParadoxError (WriteFailed).
QList<PreparedFile> writeTableFiles(const TableImage& image, const TableFiles& files, const QString& table);

/// Renames prepared files onto their targets. With `backup`, an existing target first
/// becomes "<name>.bak" (replacing an older backup) and the backups are returned; without
/// it, an existing target is replaced. On failure every step is undone, the temporary
/// files are removed and ParadoxError (WriteFailed) is thrown.
QStringList installFiles(const QList<PreparedFile>& prepared, bool backup, const QString& table);

/// Removes temporary files (after a failure before installFiles).
void discardFiles(const QList<PreparedFile>& prepared);

} // namespace brivalo::paradox::detail
