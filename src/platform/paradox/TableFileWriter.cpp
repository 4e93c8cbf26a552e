#include "platform/paradox/TableFileWriter.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace brivalo::paradox::detail {

namespace {

// One entry of the lowest index level: the first key of a data block.
struct BlockEntry {
    const char* key;
    int block;
    int records;
};

QString hex2(int n) {
    return QString("%1").arg(n, 2, 16, QChar('0')).toUpper();
}

class OutputFile {
public:
    OutputFile(const QString& path, const QString& table) : m_file(path), m_table(table) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("creazione non riuscita: " + m_file.errorString());
    }
    void write(const char* data, qint64 size) {
        if (m_file.write(data, size) != size)
            fail("scrittura non riuscita: " + m_file.errorString());
    }
    void close() {
        if (!m_file.flush())
            fail("scrittura non riuscita: " + m_file.errorString());
        m_file.close();
    }

private:
    [[noreturn]] void fail(const QString& detail) {
        throw ParadoxError::writeFailed(m_table, QFileInfo(m_file.fileName()).fileName() + ": " + detail);
    }
    QFile m_file;
    QString m_table;
};

// Writes a file of data records packed into chained blocks; returns the first record of
// each block for the index above it.
std::vector<BlockEntry> writeDataFile(const QString& path, TableHeader h, const char* records, qint64 count,
                                      const QString& table) {
    const int recordSize = h.recordSize;
    const int perBlock = h.recordsPerBlock();
    const qint64 blocks = (count + perBlock - 1) / perBlock;
    if (blocks > 0xFFFF)
        throw ParadoxError::writeFailed(table, QString("%1 record non stanno in 65535 blocchi").arg(count));
    h.recordCount = count;
    h.fileBlocks = int(blocks);
    h.firstBlock = blocks ? 1 : 0;
    h.lastBlock = int(blocks);
    OutputFile out(path, table);
    const QByteArray header = buildHeader(h);
    out.write(header.constData(), header.size());
    std::vector<BlockEntry> entries;
    QByteArray block(h.blockSize, '\0');
    for (qint64 b = 0; b < blocks; ++b) {
        const qint64 first = b * perBlock;
        const int n = int(std::min<qint64>(perBlock, count - first));
        block.fill('\0');
        codec::putLe16(block.data(), quint32(b + 1 < blocks ? b + 2 : 0));
        codec::putLe16(block.data() + 2, quint32(b));
        codec::putLe16(block.data() + 4, quint32(quint16(qint16(n * recordSize - recordSize))));
        std::memcpy(block.data() + 6, records + first * recordSize, size_t(n) * size_t(recordSize));
        out.write(block.constData(), block.size());
        entries.push_back({records + first * recordSize, int(b + 1), n});
    }
    out.close();
    return entries;
}

// Writes a .PX or .Ynn tree over the blocks of a data file.
void writeIndexFile(const QString& path, TableHeader h, std::vector<BlockEntry> level, const QString& table) {
    const int keyLength = h.recordSize - 6;
    const int perBlock = h.recordsPerBlock();
    std::vector<QByteArray> blocks;
    qint64 entriesWritten = 0;
    while (!level.empty()) {
        ++h.indexLevels;
        std::vector<BlockEntry> parents;
        const int firstOfLevel = int(blocks.size()) + 1;
        const size_t groups = (level.size() + size_t(perBlock) - 1) / size_t(perBlock);
        for (size_t g = 0; g < groups; ++g) {
            const size_t begin = g * size_t(perBlock);
            const size_t end = std::min(level.size(), begin + size_t(perBlock));
            QByteArray block(h.blockSize, '\0');
            const int number = firstOfLevel + int(g);
            codec::putLe16(block.data(), g + 1 < groups ? quint32(number + 1) : 0);
            codec::putLe16(block.data() + 2, g > 0 ? quint32(number - 1) : 0);
            codec::putLe16(block.data() + 4, quint32(quint16(qint16(int(end - begin - 1) * h.recordSize))));
            int sum = 0;
            for (size_t i = begin; i < end; ++i) {
                char* entry = block.data() + 6 + qsizetype(i - begin) * h.recordSize;
                std::memcpy(entry, level[i].key, size_t(keyLength));
                codec::encodeWord(entry + keyLength, quint16(level[i].block));
                codec::encodeWord(entry + keyLength + 2, quint16(std::min(level[i].records, 0xFFFF)));
                codec::encodeWord(entry + keyLength + 4, 0);
                sum += level[i].records;
            }
            entriesWritten += qint64(end - begin);
            blocks.push_back(block);
            parents.push_back({level[begin].key, number, std::min(sum, 0xFFFF)});
        }
        if (blocks.size() > 0xFFFF)
            throw ParadoxError::writeFailed(table, "indice oltre 65535 blocchi");
        if (groups == 1) {
            h.indexRoot = firstOfLevel;
            break;
        }
        level = std::move(parents);
    }
    h.recordCount = entriesWritten;
    h.fileBlocks = int(blocks.size());
    h.firstBlock = blocks.empty() ? 0 : 1;
    h.lastBlock = int(blocks.size());
    OutputFile out(path, table);
    const QByteArray header = buildHeader(h);
    out.write(header.constData(), header.size());
    for (const QByteArray& b : blocks)
        out.write(b.constData(), b.size());
    out.close();
}

TableHeader indexHeader(const TableHeader& data, FileKind kind, const QList<Field>& keyFields) {
    TableHeader h;
    h.kind = kind;
    h.fileType = kind == FileKind::PrimaryIndex ? 1 : 4;
    h.blockSize = data.blockSize;
    h.version = data.version;
    h.sortOrder = data.sortOrder;
    h.tableName = data.tableName;
    h.fields = keyFields;
    h.recordSize = 6;
    for (const Field& f : keyFields)
        h.recordSize += f.length();
    return h;
}

} // namespace

int chooseBlockSize(int recordSize, qint64 count, int wanted) {
    for (int size : {wanted, 4096, 16384, 32768}) {
        if (size <= 0 || !isValidBlockSize(size) || recordSize + 6 > size)
            continue;
        if ((count + (size - 6) / recordSize - 1) / ((size - 6) / recordSize) <= 0xFFFF)
            return size;
        if (wanted > 0)
            return 0;
    }
    return 0;
}

QList<PreparedFile> writeTableFiles(const TableImage& image, const TableFiles& files, const QString& table) {
    QList<PreparedFile> prepared;
    auto prepare = [&](const QString& extension) {
        const QString target = files.pathFor(extension);
        prepared.append({target + ".tmp", target});
        return target + ".tmp";
    };
    try {
        TableHeader h = image.header;
        h.kind = FileKind::Table;
        h.fileType = h.keyFieldCount > 0 ? 0 : 2;
        h.recordSize = 0;
        for (const Field& f : h.fields)
            h.recordSize += f.length();
        const auto blocks = writeDataFile(prepare(".DB"), h, image.records, image.count, table);
        const int keyCount = h.keyFieldCount;
        if (keyCount == 0)
            return prepared;
        const QList<Field> keyFields = h.fields.mid(0, keyCount);
        TableHeader px = indexHeader(h, FileKind::PrimaryIndex, keyFields);
        px.fixedPart = image.primaryTemplate;
        writeIndexFile(prepare(".PX"), px, blocks, table);

        const int keyLength = px.recordSize - 6;
        const int perBlock = h.recordsPerBlock();
        for (int field : image.secondaryFields) {
            const Field& value = h.fields[field];
            TableHeader x;
            x.kind = FileKind::SecondaryTable;
            x.fileType = 3;
            x.blockSize = h.blockSize;
            x.version = std::max(h.version, 5);
            x.sortOrder = h.sortOrder;
            x.sortOrderId = h.sortOrderId;
            x.codePage = h.codePage;
            x.tableName = h.tableName;
            x.indexName = value.name;
            x.indexFieldNumber = field + 1;
            x.fields = {Field{"Sec Key", value.type, value.size}};
            x.fieldNumbers = {field + 1};
            for (int i = 0; i < keyCount; ++i) {
                x.fields.append(keyFields[i]);
                x.fieldNumbers.append(i + 1);
            }
            x.fields.append(Field::shortInt("Hint"));
            x.fieldNumbers.append(0);
            x.keyFieldCount = int(x.fields.size()) - 1;
            x.recordSize = value.length() + keyLength + 2;

            // Each entry: the value, the primary key and the data block of the record.
            int valueOffset = 0;
            for (int i = 0; i < field; ++i)
                valueOffset += h.fields[i].length();
            QByteArray entries(qsizetype(image.count) * x.recordSize, '\0');
            for (qint64 r = 0; r < image.count; ++r) {
                const char* record = image.records + r * h.recordSize;
                char* e = entries.data() + r * x.recordSize;
                std::memcpy(e, record + valueOffset, size_t(value.length()));
                std::memcpy(e + value.length(), record, size_t(keyLength));
                codec::encodeWord(e + value.length() + keyLength, quint16(r / perBlock + 1));
            }
            std::vector<qint64> order(static_cast<size_t>(image.count));
            std::iota(order.begin(), order.end(), qint64(0));
            const int sortLength = x.recordSize - 2;
            std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
                return std::memcmp(entries.constData() + a * x.recordSize,
                                   entries.constData() + b * x.recordSize, size_t(sortLength)) < 0;
            });
            QByteArray sorted(entries.size(), '\0');
            for (size_t i = 0; i < order.size(); ++i)
                std::memcpy(sorted.data() + qsizetype(i) * x.recordSize,
                            entries.constData() + order[i] * x.recordSize, size_t(x.recordSize));
            const QString suffix = hex2(field + 1);
            const auto xBlocks =
                writeDataFile(prepare(".X" + suffix), x, sorted.constData(), image.count, table);
            writeIndexFile(prepare(".Y" + suffix),
                           indexHeader(x, FileKind::SecondaryIndex, x.fields.mid(0, x.keyFieldCount)),
                           xBlocks, table);
        }
    } catch (...) {
        discardFiles(prepared);
        throw;
    }
    return prepared;
}

void discardFiles(const QList<PreparedFile>& prepared) {
    for (const PreparedFile& f : prepared)
        QFile::remove(f.temporary);
}

QStringList installFiles(const QList<PreparedFile>& prepared, bool backup, const QString& table) {
    struct Done {
        QString target;
        QString saved; // where the previous file went, empty when there was none
    };
    QList<Done> done;
    QStringList backups;
    auto undo = [&](const QString& why) {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            QFile::remove(it->target);
            if (!it->saved.isEmpty())
                QFile::rename(it->saved, it->target);
        }
        discardFiles(prepared);
        throw ParadoxError::writeFailed(table, why);
    };
    for (const PreparedFile& f : prepared) {
        QString saved;
        if (QFile::exists(f.target)) {
            saved = backup ? f.target + ".bak" : f.target + ".old";
            QFile::remove(saved);
            if (!QFile::rename(f.target, saved))
                undo(QString("impossibile spostare %1 in %2").arg(f.target, saved));
        }
        done.append({f.target, saved});
        if (!QFile::rename(f.temporary, f.target))
            undo(QString("impossibile rinominare %1 in %2").arg(f.temporary, f.target));
        if (!saved.isEmpty())
            backups.append(saved);
    }
    if (!backup) {
        for (const QString& old : backups)
            QFile::remove(old);
        backups.clear();
    }
    return backups;
}

} // namespace brivalo::paradox::detail
