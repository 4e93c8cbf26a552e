#pragma once
// One file of a table made of a header and fixed-size blocks (.DB, .PX, .Xnn, .Ynn).
// Opening checks the header against the file size and, for files of data records
// (.DB, .Xnn), walks the block chain once: every block number is within the file, no
// block is visited twice (a looping chain is refused), back links match, each block's
// record count fits the block and the counts add up to the header's. Reads never leave
// the checked blocks. Not thread-safe: one user at a time.

#include "platform/paradox/TableHeader.h"

#include <QFile>
#include <QString>

#include <vector>

namespace brivalo::paradox {

class BlockFile {
public:
    struct ChainBlock {
        quint16 number;  ///< block number in the file, counted from 1
        quint16 records; ///< records held by the block
    };

    /// Opens and checks the file. Throws ParadoxError (damaged, naming `table`) on any fault.
    BlockFile(const QString& path, const QString& table, FileKind kind);
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    const TableHeader& header() const { return m_header; }
    const QString& path() const { return m_path; }
    const QString& table() const { return m_table; }
    qint64 size() const { return m_size; }

    /// The data blocks in chain order (empty for .PX and .Ynn files).
    const std::vector<ChainBlock>& chain() const { return m_chain; }
    /// Position of a block in the chain, or -1 when the block is not part of it.
    int chainPosition(int blockNumber) const;

    /// Reads block `number` (1..fileBlocks) into `buffer`, resized to the block size.
    void readBlock(int number, QByteArray& buffer) const;
    /// Reads `size` bytes at `offset`; the range must lie within the file.
    void read(qint64 offset, char* out, qint64 size) const;

    /// Throws the damaged-table error for this file.
    [[noreturn]] void fail(const QString& detail) const;

private:
    void walkChain();

    QString m_path;
    QString m_table;
    mutable QFile m_file;
    qint64 m_size = 0;
    TableHeader m_header;
    std::vector<ChainBlock> m_chain;
    std::vector<int> m_position;
};

/// Reads exactly `size` bytes at `offset` of an unbuffered open file; false on a short read.
bool readFileAt(QFile& file, qint64 offset, char* out, qint64 size);

} // namespace brivalo::paradox
