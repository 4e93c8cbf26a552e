#pragma once
// The .MB file of a table: memo and blob values too long for their record's leader.
// A record points either to a block of its own (type 2) or to one of the 64 slots of a
// shared 4 KiB block (type 3). Every pointer, length and slot is checked against the file
// before data is read.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace brivalo::paradox {

inline constexpr int kMbBlockSize = 4096;
inline constexpr int kMbSlotArray = 12;        ///< first slot of a type-3 block
inline constexpr int kMbFirstChunk = 0x150;    ///< first data byte of a type-3 block
inline constexpr int kMbSmallBlobLimit = 2048; ///< longer values get a block of their own

/// Reads blobs. Throws ParadoxError (damaged, naming `table`) on any fault.
class BlobFile {
public:
    BlobFile(const QString& path, const QString& table);
    BlobFile(const BlobFile&) = delete;
    BlobFile& operator=(const BlobFile&) = delete;

    /// The value a record points to: `pointer` is the block offset with the slot (0xFF for
    /// a block of its own) in its low byte; `length` and `modNumber` are the record's copy.
    void read(quint32 pointer, quint32 length, quint16 modNumber, QByteArray& out) const;

private:
    [[noreturn]] void fail(const QString& detail) const;
    void readAt(qint64 offset, char* out, qint64 size) const;

    QString m_path;
    QString m_table;
    mutable QFile m_file;
    qint64 m_size = 0;
    mutable QByteArray m_cache;
    mutable qint64 m_cachedOffset = -1;
};

/// Writes blobs into a new .MB file or appends them to an existing one (a copy being
/// prepared for a table change). Values shorter than kMbSmallBlobLimit share type-3
/// blocks, longer ones get a type-2 block. Throws ParadoxError (write failed).
class BlobWriter {
public:
    /// `create`: start a new file with its header block; otherwise open `path` to append.
    BlobWriter(const QString& path, const QString& table, bool create);
    ~BlobWriter();
    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

    /// Stores a non-empty value; returns the pointer for the record and sets its modification number.
    quint32 store(QByteArrayView data, quint16& modNumber);
    /// Marks the value at `pointer` as deleted: its block becomes free or its slot is released.
    void release(quint32 pointer);
    /// Writes the pending shared block and the header. Must be called before the file is used.
    void finish();

private:
    void writeAt(qint64 offset, const char* data, qint64 size);
    void flushShared();
    [[noreturn]] void fail(const QString& detail) const;

    QString m_table;
    QFile m_file;
    qint64 m_end = 0;
    quint16 m_mod = 1;
    qint64 m_sharedOffset = -1;
    QByteArray m_shared;
    int m_nextSlot = 0;
    int m_nextChunk = 0;
};

} // namespace brivalo::paradox
