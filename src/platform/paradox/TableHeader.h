#pragma once
// The header of a .DB, .PX, .Xnn or .Ynn file: parsed and checked against the file size
// before anything else is read, and built again when a table is written.

#include "platform/paradox/Field.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brivalo::paradox {

enum class FileKind {
    Table,          ///< .DB
    PrimaryIndex,   ///< .PX
    SecondaryTable, ///< .Xnn: the records of a secondary index
    SecondaryIndex, ///< .Ynn: the tree over an .Xnn file
};

/// Whether records of the file are data records with named fields (.DB, .Xnn).
inline bool isDataLike(FileKind kind) {
    return kind == FileKind::Table || kind == FileKind::SecondaryTable;
}

struct TableHeader {
    FileKind kind = FileKind::Table;
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0;
    qint64 recordCount = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int keyFieldCount = 0;
    int version = 0;
    int sortOrder = 0;
    int indexFieldNumber = 0; ///< .Xnn: the table's field it indexes, counted from 1
    int indexRoot = 0;        ///< .PX, .Ynn: block of the tree's root
    int indexLevels = 0;      ///< .PX, .Ynn: levels of the tree
    qint32 autoIncrement = 0;
    int codePage = 0;
    QString tableName;
    QString sortOrderId;
    QString indexName;
    QList<Field> fields;
    QList<int> fieldNumbers;
    /// Bytes before the field list as read, kept so that a rewritten table keeps the
    /// header bytes whose meaning is not documented.
    QByteArray fixedPart;

    int recordsPerBlock() const { return recordSize > 0 ? (blockSize - 6) / recordSize : 0; }
    /// Whether alpha values are ordered by their bytes (the "ascii" sort order).
    bool sortsByBytes() const;
};

/// Offset of the header-size field and the smallest header of any kind.
inline constexpr int kMinHeaderSize = 0x58;

/// Parses a header. `bytes` holds the first headerSize bytes of the file (headerSize as
/// read at offset 2, already checked to be within the file). Returns false with the
/// reason in `error` when any field is outside what the file and the format allow.
bool parseHeader(const QByteArray& bytes, qint64 fileSize, FileKind kind, TableHeader& out, QString& error);

/// The header bytes for `h` (headerSize is computed: the original one when the content
/// fits, otherwise the next multiple of 2048). Uses h.fixedPart as the template.
QByteArray buildHeader(const TableHeader& h);

/// Block size code of the format for a block size (1, 2, 3, 4, 8, 16, 32 KiB).
bool isValidBlockSize(int blockSize);

} // namespace brivalo::paradox
