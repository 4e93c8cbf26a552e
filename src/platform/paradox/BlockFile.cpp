#include "platform/paradox/BlockFile.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/RegularFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace brivalo::paradox {

BlockFile::BlockFile(const QString& path, const QString& table, FileKind kind)
    : m_path(path), m_table(table), m_file(path) {
    if (QString error; !openRegularFile(m_file, error))
        fail(error);
    m_size = m_file.size();
    if (m_size < kMinHeaderSize)
        fail(QString("file di %1 byte, più corto di un'intestazione").arg(m_size));
    char start[4];
    read(0, start, 4);
    const int headerSize = codec::le16(start + 2);
    if (headerSize < kMinHeaderSize || headerSize > m_size)
        fail(QString("dimensione dell'intestazione %1 non valida per un file di %2 byte")
                 .arg(headerSize)
                 .arg(m_size));
    QByteArray bytes(headerSize, '\0');
    read(0, bytes.data(), headerSize);
    QString error;
    if (!parseHeader(bytes, m_size, kind, m_header, error))
        fail(error);
    if (isDataLike(kind))
        walkChain();
}

void BlockFile::walkChain() {
    const TableHeader& h = m_header;
    m_position.assign(size_t(h.fileBlocks) + 1, -1);
    if (h.firstBlock == 0) {
        if (h.recordCount != 0)
            fail(QString("nessun blocco dati per %1 record").arg(h.recordCount));
        return;
    }
    qint64 total = 0;
    int previous = 0;
    for (int block = h.firstBlock; block != 0;) {
        if (block > h.fileBlocks)
            fail(QString("il blocco %1 segue il blocco %2 ma il file ha %3 blocchi")
                     .arg(block)
                     .arg(previous)
                     .arg(h.fileBlocks));
        if (m_position[size_t(block)] >= 0)
            fail(QString("la catena dei blocchi torna al blocco %1").arg(block));
        char link[6];
        read(h.headerSize + qint64(block - 1) * h.blockSize, link, 6);
        const int next = codec::le16(link);
        const int back = codec::le16(link + 2);
        const int used = qint16(codec::le16(link + 4)) + h.recordSize;
        if (back != previous)
            fail(QString("il blocco %1 indica il precedente %2 invece di %3")
                     .arg(block)
                     .arg(back)
                     .arg(previous));
        if (used < 0 || used % h.recordSize != 0 || used + 6 > h.blockSize)
            fail(QString("il blocco %1 dichiara %2 byte di record").arg(block).arg(used));
        m_position[size_t(block)] = int(m_chain.size());
        m_chain.push_back({quint16(block), quint16(used / h.recordSize)});
        total += used / h.recordSize;
        previous = block;
        block = next;
    }
    if (total != h.recordCount)
        fail(QString("%1 record nei blocchi, %2 nell'intestazione").arg(total).arg(h.recordCount));
}

bool readFileAt(QFile& file, qint64 offset, char* out, qint64 size) {
#ifdef Q_OS_UNIX
    // One positioned read instead of a seek and a read: scans read every block.
    const int fd = file.handle();
    while (fd >= 0 && size > 0) {
        const ssize_t n = ::pread(fd, out, size_t(size), off_t(offset));
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        size -= n;
    }
    if (fd >= 0)
        return true;
#endif
    return file.seek(offset) && file.read(out, size) == size;
}

int BlockFile::chainPosition(int blockNumber) const {
    return blockNumber > 0 && blockNumber < int(m_position.size()) ? m_position[size_t(blockNumber)] : -1;
}

void BlockFile::readBlock(int number, QByteArray& buffer) const {
    if (number < 1 || number > m_header.fileBlocks)
        fail(QString("blocco %1 fuori dai %2 blocchi del file").arg(number).arg(m_header.fileBlocks));
    buffer.resize(m_header.blockSize);
    read(m_header.headerSize + qint64(number - 1) * m_header.blockSize, buffer.data(), m_header.blockSize);
}

void BlockFile::read(qint64 offset, char* out, qint64 size) const {
    if (offset < 0 || size < 0 || offset + size > m_size)
        fail(QString("lettura di %1 byte all'offset %2 oltre la fine (%3 byte)")
                 .arg(size)
                 .arg(offset)
                 .arg(m_size));
    if (!readFileAt(m_file, offset, out, size))
        fail(QString("lettura all'offset %1 non riuscita: %2").arg(offset).arg(m_file.errorString()));
}

void BlockFile::fail(const QString& detail) const {
    throw ParadoxError::damaged(m_table, QFileInfo(m_path).fileName() + ": " + detail);
}

} // namespace brivalo::paradox
