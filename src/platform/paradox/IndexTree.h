#pragma once
// A .PX or .Ynn file: a tree of index blocks whose lowest level points to the blocks of
// a data file (.DB or .Xnn), each entry holding the first key of the block it points to.
// Used only to find where a search starts; the caller checks the answer against the
// data (see ParadoxTable), so a stale index can slow a search but not change its rows.

#include "platform/paradox/BlockFile.h"

#include <QByteArrayView>
#include <QList>

#include <memory>

namespace brivalo::paradox {

class IndexTree {
public:
    /// Opens and checks the header. Throws ParadoxError (damaged) on any fault.
    IndexTree(const QString& path, const QString& table, FileKind kind);

    const TableHeader& header() const { return m_file->header(); }
    /// Whether the tree's key fields have these types and sizes.
    bool matches(const QList<Field>& keyFields) const;
    /// The data block where a search for the first key not below `low` (bytes of the
    /// first key fields) starts: the lowest-level entry with the greatest key below
    /// `low`, or the first entry. 0 when the tree is empty. Throws on a faulty block.
    int startBlock(QByteArrayView low) const;
    /// Walks the whole tree and checks that its lowest level lists the blocks of `data`
    /// that hold records, in chain order, each with the key of its first record.
    void verify(const BlockFile& data, int keyLength) const;

private:
    int readEntries(int block, QByteArray& buffer) const;

    std::unique_ptr<BlockFile> m_file;
};

} // namespace brivalo::paradox
