#include "platform/paradox/IndexTree.h"

#include "platform/paradox/FieldCodec.h"

#include <cstring>
#include <vector>

namespace brivalo::paradox {

IndexTree::IndexTree(const QString& path, const QString& table, FileKind kind)
    : m_file(std::make_unique<BlockFile>(path, table, kind)) {}

bool IndexTree::matches(const QList<Field>& keyFields) const {
    const QList<Field>& own = header().fields;
    if (own.size() != keyFields.size())
        return false;
    for (int i = 0; i < own.size(); ++i)
        if (own[i].type != keyFields[i].type || own[i].length() != keyFields[i].length())
            return false;
    return true;
}

int IndexTree::readEntries(int block, QByteArray& buffer) const {
    m_file->readBlock(block, buffer);
    const int recordSize = header().recordSize;
    const int used = qint16(codec::le16(buffer.constData() + 4)) + recordSize;
    if (used <= 0 || used % recordSize != 0 || used + 6 > header().blockSize)
        m_file->fail(QString("il blocco d'indice %1 dichiara %2 byte di voci").arg(block).arg(used));
    return used / recordSize;
}

int IndexTree::startBlock(QByteArrayView low) const {
    const TableHeader& h = header();
    if (h.fileBlocks == 0)
        return 0;
    const int entrySize = h.recordSize;
    const int keyLength = entrySize - 6;
    const qsizetype compared = std::min<qsizetype>(low.size(), keyLength);
    QByteArray buffer;
    int block = h.indexRoot;
    for (int level = h.indexLevels; level >= 1; --level) {
        const int count = readEntries(block, buffer);
        int chosen = 0;
        for (int i = 1; i < count; ++i) {
            const char* key = buffer.constData() + 6 + qsizetype(i) * entrySize;
            if (std::memcmp(key, low.data(), size_t(compared)) < 0)
                chosen = i;
            else
                break;
        }
        const int child =
            codec::decodeWord(buffer.constData() + 6 + qsizetype(chosen) * entrySize + keyLength);
        if (level == 1)
            return child;
        if (child < 1 || child > h.fileBlocks)
            m_file->fail(
                QString("il blocco d'indice %1 punta al blocco %2 inesistente").arg(block).arg(child));
        block = child;
    }
    return 0;
}

void IndexTree::verify(const BlockFile& data, int keyLength) const {
    const TableHeader& h = header();
    std::vector<const BlockFile::ChainBlock*> filled;
    for (const auto& b : data.chain())
        if (b.records > 0)
            filled.push_back(&b);
    if (h.fileBlocks == 0) {
        if (!filled.empty())
            m_file->fail("indice vuoto per una tabella con record");
        return;
    }
    if (keyLength != h.recordSize - 6)
        m_file->fail("chiave dell'indice diversa da quella della tabella");

    // Depth-first walk; every index block may be reached once only.
    std::vector<char> seen(size_t(h.fileBlocks) + 1, 0);
    size_t leaf = 0;
    QByteArray record(data.header().recordSize, '\0');
    struct Step {
        int block;
        int level;
    };
    std::vector<Step> stack{{h.indexRoot, h.indexLevels}};
    QByteArray buffer;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (step.block < 1 || step.block > h.fileBlocks || seen[size_t(step.block)])
            m_file->fail(
                QString("il blocco d'indice %1 è fuori dal file o raggiunto due volte").arg(step.block));
        seen[size_t(step.block)] = 1;
        const int count = readEntries(step.block, buffer);
        std::vector<Step> children;
        for (int i = 0; i < count; ++i) {
            const char* entry = buffer.constData() + 6 + qsizetype(i) * h.recordSize;
            const int child = codec::decodeWord(entry + keyLength);
            if (step.level > 1) {
                children.push_back({child, step.level - 1});
                continue;
            }
            if (leaf >= filled.size() || filled[leaf]->number != child)
                m_file->fail(QString("la voce %1 dell'indice non punta al blocco dati atteso").arg(leaf + 1));
            data.read(data.header().headerSize + qint64(child - 1) * data.header().blockSize + 6,
                      record.data(), record.size());
            if (std::memcmp(record.constData(), entry, size_t(keyLength)) != 0)
                m_file->fail(QString("la chiave della voce %1 dell'indice non è quella del blocco %2")
                                 .arg(leaf + 1)
                                 .arg(child));
            ++leaf;
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    if (leaf != filled.size())
        m_file->fail(QString("l'indice elenca %1 blocchi dati su %2").arg(leaf).arg(filled.size()));
}

} // namespace brivalo::paradox
