#include "platform/paradox/BlobFile.h"

#include "platform/paradox/BlockFile.h"
#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/RegularFile.h"

#include <QFileInfo>

#include <cstring>

namespace brivalo::paradox {

using codec::le16;
using codec::le32;

BlobFile::BlobFile(const QString& path, const QString& table) : m_path(path), m_table(table), m_file(path) {
    if (QString error; !openRegularFile(m_file, error))
        fail(error);
    m_size = m_file.size();
    if (m_size < kMbBlockSize)
        fail(QString("file di %1 byte, più corto dell'intestazione").arg(m_size));
    char head[3];
    readAt(0, head, 3);
    if (head[0] != 0 || le16(head + 1) != 1)
        fail("intestazione non valida");
}

void BlobFile::read(quint32 pointer, quint32 length, quint16 modNumber, QByteArray& out) const {
    const qint64 offset = pointer & 0xFFFFFF00u;
    const int slot = int(pointer & 0xFF);
    if (offset % kMbBlockSize != 0 || offset < kMbBlockSize || offset + kMbBlockSize > m_size)
        fail(QString("puntatore %1 fuori dal file di %2 byte").arg(offset).arg(m_size));
    // The first 4 KiB of the block are kept: records in a row often share a block.
    if (m_cachedOffset != offset) {
        m_cachedOffset = -1;
        m_cache.resize(kMbBlockSize);
        readAt(offset, m_cache.data(), kMbBlockSize);
        m_cachedOffset = offset;
    }
    const char* head = m_cache.constData();
    const int chunks = le16(head + 1);
    if (chunks < 1 || offset + qint64(chunks) * kMbBlockSize > m_size)
        fail(QString("il blocco all'offset %1 dichiara %2 unità da 4 KiB").arg(offset).arg(chunks));
    if (slot == 0xFF) {
        if (head[0] != 2)
            fail(QString("all'offset %1 un blocco di tipo %2 invece di 2").arg(offset).arg(int(head[0])));
        if (le32(head + 3) != length || le16(head + 7) != modNumber)
            fail(
                QString("il blocco all'offset %1 non corrisponde al record (lunghezza %2/%3, modifica %4/%5)")
                    .arg(offset)
                    .arg(le32(head + 3))
                    .arg(length)
                    .arg(le16(head + 7))
                    .arg(modNumber));
        if (9 + qint64(length) > qint64(chunks) * kMbBlockSize)
            fail(QString("valore di %1 byte più lungo del suo blocco all'offset %2").arg(length).arg(offset));
        out.resize(qsizetype(length)); // checked above against the block and the file
        const qint64 cached = std::min<qint64>(length, kMbBlockSize - 9);
        std::memcpy(out.data(), head + 9, size_t(cached));
        if (cached < length)
            readAt(offset + kMbBlockSize, out.data() + cached, length - cached);
        return;
    }
    if (head[0] != 3 || chunks != 1 || slot >= 64)
        fail(QString("posizione %1 non valida nel blocco all'offset %2 di tipo %3")
                 .arg(slot)
                 .arg(offset)
                 .arg(int(head[0])));
    const char* entry = head + kMbSlotArray + 5 * slot;
    const int start = quint8(entry[0]) * 16;
    const int chunkCount = quint8(entry[1]);
    const int lastBytes = quint8(entry[4]);
    const qint64 size =
        chunkCount < 1 || lastBytes < 1 || lastBytes > 16 ? -1 : (chunkCount - 1) * 16 + lastBytes;
    if (size != qint64(length) || le16(entry + 2) != modNumber)
        fail(
            QString("posizione %1 del blocco all'offset %2 non corrisponde al record").arg(slot).arg(offset));
    if (start < kMbFirstChunk || start + size > kMbBlockSize)
        fail(QString("posizione %1 del blocco all'offset %2 oltre il blocco").arg(slot).arg(offset));
    out.resize(qsizetype(size));
    std::memcpy(out.data(), head + start, size_t(size));
}

void BlobFile::readAt(qint64 offset, char* out, qint64 size) const {
    if (offset < 0 || offset + size > m_size || !readFileAt(m_file, offset, out, size))
        fail(QString("lettura di %1 byte all'offset %2 non riuscita").arg(size).arg(offset));
}

void BlobFile::fail(const QString& detail) const {
    throw ParadoxError::damaged(m_table, QFileInfo(m_path).fileName() + ": " + detail);
}

BlobWriter::BlobWriter(const QString& path, const QString& table, bool create)
    : m_table(table), m_file(path) {
    if (!m_file.open(create ? QIODevice::ReadWrite | QIODevice::Truncate : QIODevice::ReadWrite))
        fail("apertura di " + path + " non riuscita: " + m_file.errorString());
    if (create) {
        QByteArray head(kMbBlockSize, '\0');
        char* p = head.data();
        codec::putLe16(p + 1, 1);
        codec::putLe16(p + 3, m_mod);
        codec::putLe16(p + 0x0B, kMbBlockSize);
        codec::putLe16(p + 0x0D, kMbBlockSize);
        p[0x10] = 0x10;
        codec::putLe16(p + 0x11, 64);
        codec::putLe16(p + 0x13, kMbSmallBlobLimit);
        writeAt(0, head.constData(), head.size());
    } else {
        // A change of an existing table: later values carry the next modification number.
        char head[5];
        if (!m_file.seek(0) || m_file.read(head, 5) != 5)
            fail("intestazione illeggibile");
        m_mod = quint16(le16(head + 3) + 1);
    }
    m_end = (m_file.size() + kMbBlockSize - 1) / kMbBlockSize * kMbBlockSize;
}

BlobWriter::~BlobWriter() = default;

quint32 BlobWriter::store(QByteArrayView data, quint16& modNumber) {
    modNumber = m_mod;
    const qint64 length = data.size();
    if (length >= kMbSmallBlobLimit) {
        const qint64 chunks = (9 + length + kMbBlockSize - 1) / kMbBlockSize;
        if (chunks > 0xFFFF || m_end + chunks * kMbBlockSize > 0xFFFFFF00LL)
            fail(QString("valore di %1 byte oltre i limiti del file .MB").arg(length));
        QByteArray block(chunks * kMbBlockSize, '\0');
        block[0] = 2;
        codec::putLe16(block.data() + 1, quint32(chunks));
        codec::putLe32(block.data() + 3, quint32(length));
        codec::putLe16(block.data() + 7, m_mod);
        std::memcpy(block.data() + 9, data.data(), size_t(length));
        const qint64 offset = m_end;
        m_end += block.size();
        writeAt(offset, block.constData(), block.size());
        return quint32(offset) | 0xFF;
    }
    const int space = int((length + 15) / 16 * 16);
    if (m_sharedOffset < 0 || m_nextSlot < 0 || m_nextChunk + space > kMbBlockSize) {
        flushShared();
        if (m_end + kMbBlockSize > 0xFFFFFF00LL)
            fail("file .MB oltre i limiti del formato");
        m_sharedOffset = m_end;
        m_end += kMbBlockSize;
        m_shared = QByteArray(kMbBlockSize, '\0');
        m_shared[0] = 3;
        codec::putLe16(m_shared.data() + 1, 1);
        m_nextSlot = 63;
        m_nextChunk = kMbFirstChunk;
    }
    const int slot = m_nextSlot--;
    char* entry = m_shared.data() + kMbSlotArray + 5 * slot;
    entry[0] = char(m_nextChunk / 16);
    entry[1] = char((length + 15) / 16);
    codec::putLe16(entry + 2, m_mod);
    entry[4] = char(length - (length - 1) / 16 * 16);
    std::memcpy(m_shared.data() + m_nextChunk, data.data(), size_t(length));
    m_nextChunk += space;
    return quint32(m_sharedOffset) | quint32(slot);
}

void BlobWriter::release(quint32 pointer) {
    const qint64 offset = pointer & 0xFFFFFF00u;
    const int slot = int(pointer & 0xFF);
    if (offset == m_sharedOffset) {
        m_shared[kMbSlotArray + 5 * slot + 4] = 0;
        return;
    }
    if (slot == 0xFF) {
        const char freeType = 4;
        writeAt(offset, &freeType, 1);
    } else {
        const char none = 0;
        writeAt(offset + kMbSlotArray + 5 * slot + 4, &none, 1);
    }
}

void BlobWriter::finish() {
    flushShared();
    char mod[2];
    codec::putLe16(mod, m_mod);
    writeAt(3, mod, 2);
    if (m_file.size() < m_end && !m_file.resize(m_end))
        fail("estensione del file .MB non riuscita");
    if (!m_file.flush())
        fail("scrittura del file .MB non riuscita: " + m_file.errorString());
    m_file.close();
}

void BlobWriter::flushShared() {
    if (m_sharedOffset >= 0)
        writeAt(m_sharedOffset, m_shared.constData(), m_shared.size());
    m_sharedOffset = -1;
}

void BlobWriter::writeAt(qint64 offset, const char* data, qint64 size) {
    if (!m_file.seek(offset) || m_file.write(data, size) != size)
        fail(QString("scrittura all'offset %1 non riuscita: %2").arg(offset).arg(m_file.errorString()));
}

void BlobWriter::fail(const QString& detail) const {
    throw ParadoxError::writeFailed(m_table, QFileInfo(m_file.fileName()).fileName() + ": " + detail);
}

} // namespace brivalo::paradox
