#include "platform/paradox/ParadoxTable.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/IndexTree.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/TableData.h"
#include "platform/paradox/TableFiles.h"
#include "platform/paradox/ValueEncoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

namespace brivalo::paradox {

namespace {

struct Position {
    int block; ///< position in the chain
    int slot;  ///< record within the block
};

int compareBytes(const char* a, const char* b, qsizetype n) {
    return std::memcmp(a, b, size_t(n));
}

QString hex2(int n) {
    return QString("%1").arg(n, 2, 16, QChar('0')).toUpper();
}

// The files of a single-field secondary index, once found consistent with the table.
struct SecondaryFiles {
    std::unique_ptr<BlockFile> records; ///< .Xnn
    std::unique_ptr<IndexTree> tree;    ///< .Ynn, null when absent or unusable
};

} // namespace

struct ParadoxTable::Impl : detail::TableData {
    explicit Impl(TableFiles f) : files(std::move(f)) {}

    TableFiles files;
    mutable AccessPath last = AccessPath::Scan;
    mutable bool primaryLoaded = false;
    mutable std::unique_ptr<IndexTree> primary;
    mutable bool memoryBuilt = false;
    mutable QByteArray memoryKeys;
    mutable std::vector<Position> memoryPositions; ///< sorted by key, equal keys in table order
    mutable std::map<int, std::shared_ptr<SecondaryFiles>> secondaries;
    mutable QByteArray cache;
    mutable int cachedBlock = -1;

    const TableHeader& header() const { return db->header(); }

    const char* recordAt(Position p) const {
        if (cachedBlock != p.block) {
            cachedBlock = -1;
            db->readBlock(db->chain()[size_t(p.block)].number, cache);
            cachedBlock = p.block;
        }
        return cache.constData() + 6 + qsizetype(p.slot) * header().recordSize;
    }

    // Alpha keys are ordered by bytes only under the "ascii" sort order.
    bool ordersByBytes(int fieldCount) const {
        if (header().sortsByBytes())
            return true;
        for (int i = 0; i < fieldCount; ++i)
            if (schema->field(i).type == FieldType::Alpha)
                return false;
        return true;
    }

    [[noreturn]] void invalid(const QString& message, const QString& detail = {}) const {
        throw ParadoxError::invalidRequest(table, message, detail);
    }

    QByteArray encode(int field, const QVariant& value) const {
        const Field& f = schema->field(field);
        if (isBlobType(f.type))
            invalid(
                QString("Il campo %1 della tabella %2 non può essere usato come chiave").arg(f.name, table));
        QByteArray bytes(f.length(), '\0');
        QString problem;
        if (!encodeValue(f, value, bytes.data(), problem))
            invalid(QString("Valore non valido per il campo %1 della tabella %2").arg(f.name, table),
                    problem);
        return bytes;
    }

    QByteArray encodeKey(const QVariantList& values) const {
        if (!schema->keyFieldCount())
            invalid(QString("La tabella %1 non ha una chiave primaria").arg(table));
        if (values.isEmpty() || values.size() > schema->keyFieldCount())
            invalid(QString("Chiave non valida per la tabella %1").arg(table),
                    QString("%1 valori per %2 campi chiave").arg(values.size()).arg(schema->keyFieldCount()));
        QByteArray key;
        for (int i = 0; i < values.size(); ++i)
            key += encode(i, values[i]);
        return key;
    }

    const IndexTree* primaryTree() const {
        if (!primaryLoaded) {
            primaryLoaded = true;
            const QString path = files.find(".PX");
            if (!path.isEmpty() && schema->keyFieldCount() > 0) {
                try {
                    auto tree = std::make_unique<IndexTree>(path, table, FileKind::PrimaryIndex);
                    if (tree->matches(schema->fields().mid(0, schema->keyFieldCount())))
                        primary = std::move(tree);
                } catch (const ParadoxError&) {
                    // An unusable .PX is reported by check(); reading goes on without it.
                }
            }
        }
        return primary.get();
    }

    void buildMemoryIndex() const {
        if (memoryBuilt)
            return;
        const int keyLength = schema->keyLength();
        QByteArray keys;
        std::vector<Position> positions;
        keys.reserve(header().recordCount * keyLength);
        positions.reserve(size_t(header().recordCount));
        QByteArray block;
        for (size_t p = 0; p < db->chain().size(); ++p) {
            db->readBlock(db->chain()[p].number, block);
            for (int s = 0; s < db->chain()[p].records; ++s) {
                keys.append(block.constData() + 6 + qsizetype(s) * header().recordSize, keyLength);
                positions.push_back({int(p), s});
            }
        }
        std::vector<quint32> order(positions.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return compareBytes(keys.constData() + qsizetype(a) * keyLength,
                                keys.constData() + qsizetype(b) * keyLength, keyLength) < 0;
        });
        memoryKeys.resize(keys.size());
        memoryPositions.resize(positions.size());
        for (size_t i = 0; i < order.size(); ++i) {
            std::memcpy(memoryKeys.data() + qsizetype(i) * keyLength,
                        keys.constData() + qsizetype(order[i]) * keyLength, size_t(keyLength));
            memoryPositions[i] = positions[order[i]];
        }
        memoryBuilt = true;
    }

    // Calls `visit` with the position and bytes of every record whose first low.size()
    // key bytes lie between low and high, in key order, until it returns false.
    template <typename Fn> void forKeyRange(const QByteArray& low, const QByteArray& high, Fn&& visit) const {
        const qsizetype n = low.size();
        if (ordersByBytes(schema->keyFieldCount())) {
            if (const IndexTree* tree = primaryTree()) {
                int start = -1;
                try {
                    const int block = tree->startBlock(low);
                    const int p = db->chainPosition(block);
                    if (p == 0 || (p > 0 && db->chain()[size_t(p)].records > 0 &&
                                   compareBytes(recordAt({p, 0}), low.constData(), n) < 0))
                        start = p;
                } catch (const ParadoxError&) {
                    start = -1; // a faulty .PX: the memory index answers instead
                }
                if (start >= 0 || db->chain().empty()) {
                    last = AccessPath::IndexFile;
                    for (size_t p = size_t(std::max(start, 0)); p < db->chain().size(); ++p) {
                        for (int s = 0; s < db->chain()[p].records; ++s) {
                            const char* r = recordAt({int(p), s});
                            if (compareBytes(r, low.constData(), n) < 0)
                                continue;
                            if (compareBytes(r, high.constData(), n) > 0 || !visit(Position{int(p), s}, r))
                                return;
                        }
                    }
                    return;
                }
            }
        }
        buildMemoryIndex();
        last = AccessPath::MemoryIndex;
        const int keyLength = schema->keyLength();
        auto keyAt = [&](size_t i) { return memoryKeys.constData() + qsizetype(i) * keyLength; };
        size_t lo = 0, hi = memoryPositions.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (compareBytes(keyAt(mid), low.constData(), n) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (size_t i = lo; i < memoryPositions.size() && compareBytes(keyAt(i), high.constData(), n) <= 0;
             ++i)
            if (!visit(memoryPositions[i], recordAt(memoryPositions[i])))
                return;
    }

    std::shared_ptr<SecondaryFiles> secondaryFiles(int field) const {
        auto found = secondaries.find(field);
        if (found != secondaries.end())
            return found->second;
        std::shared_ptr<SecondaryFiles> result;
        try {
            result = openSecondary(field);
        } catch (const ParadoxError&) {
            result.reset(); // unusable: the scan answers instead, check() reports it
        }
        secondaries[field] = result;
        return result;
    }

    // Opens .Xnn/.Ynn for a field; null when absent, throws when faulty or inconsistent.
    std::shared_ptr<SecondaryFiles> openSecondary(int field, bool mustExist = false) const {
        const QString path = files.find(".X" + hex2(field + 1));
        if (path.isEmpty() || schema->keyFieldCount() == 0)
            return {};
        auto result = std::make_shared<SecondaryFiles>();
        result->records = std::make_unique<BlockFile>(path, table, FileKind::SecondaryTable);
        const TableHeader& x = result->records->header();
        const int keys = schema->keyFieldCount();
        auto same = [](const Field& a, const Field& b) {
            return a.type == b.type && a.length() == b.length();
        };
        bool consistent = x.fields.size() == keys + 2 && same(x.fields[0], schema->field(field)) &&
                          x.fields.last().type == FieldType::Short && x.recordCount == header().recordCount &&
                          (x.indexFieldNumber == field + 1 ||
                           (!x.fieldNumbers.isEmpty() && x.fieldNumbers[0] == field + 1));
        for (int i = 0; consistent && i < keys; ++i)
            consistent = same(x.fields[i + 1], schema->field(i));
        if (schema->field(field).type == FieldType::Alpha && !x.sortsByBytes())
            consistent = false;
        if (!consistent)
            result->records->fail(QString("indice secondario non coerente con la tabella (campo %1)")
                                      .arg(schema->field(field).name));
        const QString treePath = files.find(".Y" + hex2(field + 1));
        if (!treePath.isEmpty()) {
            try {
                auto tree = std::make_unique<IndexTree>(treePath, table, FileKind::SecondaryIndex);
                if (tree->matches(x.fields.mid(0, keys + 1)))
                    result->tree = std::move(tree);
            } catch (const ParadoxError&) {
                if (mustExist)
                    throw;
            }
        }
        return result;
    }

    // The records of a secondary range through the index files, copied in index order into
    // `out`; false when the files disagree with the table (the caller then scans).
    bool secondaryThroughIndex(const SecondaryFiles& sx, int field, const QByteArray& low,
                               const QByteArray& high, QByteArray& out) const {
        const BlockFile& x = *sx.records;
        const int xRecord = x.header().recordSize;
        const int valueLength = schema->field(field).length();
        const int keyLength = schema->keyLength();
        const int hintOffset = xRecord - 2;
        int start = 0;
        if (sx.tree) {
            try {
                const int p = x.chainPosition(sx.tree->startBlock(low));
                QByteArray first(xRecord, '\0');
                if (p > 0)
                    x.read(x.header().headerSize +
                               qint64(x.chain()[size_t(p)].number - 1) * x.header().blockSize + 6,
                           first.data(), xRecord);
                if (p == 0 || (p > 0 && x.chain()[size_t(p)].records > 0 &&
                               compareBytes(first.constData(), low.constData(), valueLength) < 0))
                    start = p;
            } catch (const ParadoxError&) {
                start = 0;
            }
        }
        struct Entry {
            QByteArray key;
            int hint;
            qint64 index;
        };
        std::vector<Entry> entries;
        QByteArray block;
        bool done = false;
        for (size_t p = size_t(start); p < x.chain().size() && !done; ++p) {
            x.readBlock(x.chain()[p].number, block);
            for (int s = 0; s < x.chain()[p].records; ++s) {
                const char* r = block.constData() + 6 + qsizetype(s) * xRecord;
                if (compareBytes(r, low.constData(), valueLength) < 0)
                    continue;
                if (compareBytes(r, high.constData(), valueLength) > 0) {
                    done = true;
                    break;
                }
                entries.push_back({QByteArray(r, valueLength + keyLength), codec::decodeWord(r + hintOffset),
                                   qint64(entries.size())});
            }
        }
        // Resolve the entries block by block, so that each data block is read once.
        const int recordSize = header().recordSize;
        const int valueOffset = schema->offset(field);
        out.resize(qsizetype(entries.size()) * recordSize);
        std::vector<Entry*> byBlock;
        for (Entry& e : entries)
            byBlock.push_back(&e);
        std::stable_sort(byBlock.begin(), byBlock.end(),
                         [](const Entry* a, const Entry* b) { return a->hint < b->hint; });
        for (Entry* e : byBlock) {
            const char* found = nullptr;
            const int p = db->chainPosition(e->hint);
            for (int s = 0; p >= 0 && s < db->chain()[size_t(p)].records && !found; ++s) {
                const char* r = recordAt({p, s});
                if (compareBytes(r, e->key.constData() + valueLength, keyLength) == 0)
                    found = r;
            }
            if (!found) {
                const QByteArray key = e->key.mid(valueLength);
                forKeyRange(key, key, [&](Position, const char* r) {
                    found = r;
                    return false;
                });
            }
            if (!found || compareBytes(found + valueOffset, e->key.constData(), valueLength) != 0)
                return false;
            std::memcpy(out.data() + e->index * recordSize, found, size_t(recordSize));
        }
        return true;
    }

    // The records of a secondary range by a full scan, ordered by the field's bytes with
    // equal values in table order.
    void secondaryThroughScan(int field, const QByteArray& low, const QByteArray& high,
                              QByteArray& out) const {
        const int recordSize = header().recordSize;
        const int offset = schema->offset(field);
        const qsizetype n = low.size();
        QByteArray matches;
        QByteArray block;
        for (const auto& b : db->chain()) {
            db->readBlock(b.number, block);
            for (int s = 0; s < b.records; ++s) {
                const char* r = block.constData() + 6 + qsizetype(s) * recordSize;
                if (compareBytes(r + offset, low.constData(), n) >= 0 &&
                    compareBytes(r + offset, high.constData(), n) <= 0)
                    matches.append(r, recordSize);
            }
        }
        const qsizetype count = matches.size() / recordSize;
        std::vector<qsizetype> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), qsizetype(0));
        const char* base = matches.constData();
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return compareBytes(base + a * recordSize + offset, base + b * recordSize + offset, n) < 0;
        });
        out.resize(matches.size());
        for (qsizetype i = 0; i < count; ++i)
            std::memcpy(out.data() + i * recordSize, base + order[size_t(i)] * recordSize,
                        size_t(recordSize));
    }
};

ParadoxTable::ParadoxTable(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
ParadoxTable::ParadoxTable(ParadoxTable&&) noexcept = default;
ParadoxTable& ParadoxTable::operator=(ParadoxTable&&) noexcept = default;
ParadoxTable::~ParadoxTable() = default;

ParadoxTable ParadoxTable::open(const QString& folder, const QString& fileName) {
    TableFiles files(folder, fileName);
    const QString path = files.find(".DB");
    if (path.isEmpty())
        throw ParadoxError::missing(fileName, folder);
    auto impl = std::make_unique<Impl>(std::move(files));
    impl->table = fileName;
    impl->folder = impl->files.folder();
    impl->mbPath = impl->files.find(".MB");
    impl->db = std::make_unique<BlockFile>(path, fileName, FileKind::Table);
    const TableHeader& h = impl->db->header();
    impl->schema = std::make_shared<const TableSchema>(h.fields, h.keyFieldCount);
    return ParadoxTable(std::move(impl));
}

const QString& ParadoxTable::fileName() const {
    return d->table;
}
QString ParadoxTable::filePath() const {
    return d->db->path();
}
const TableSchema& ParadoxTable::schema() const {
    return *d->schema;
}
std::shared_ptr<const TableSchema> ParadoxTable::sharedSchema() const {
    return d->schema;
}
qint64 ParadoxTable::recordCount() const {
    return d->header().recordCount;
}
ParadoxTable::AccessPath ParadoxTable::lastAccessPath() const {
    return d->last;
}

int ParadoxTable::requireField(QAnyStringView name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        d->invalid(QString("Il campo %1 non esiste nella tabella %2").arg(name.toString(), d->table),
                   "campo sconosciuto " + name.toString());
    return index;
}

bool ParadoxTable::hasPrimaryIndexFile() const {
    return d->primaryTree() != nullptr;
}

bool ParadoxTable::hasSecondaryIndexFile(QAnyStringView field) const {
    return d->secondaryFiles(requireField(field)) != nullptr;
}

void ParadoxTable::scan(const Visitor& visit) const {
    RecordCursor cursor(*this);
    while (cursor.next())
        if (!visit(cursor.record()))
            return;
}

QList<Record> ParadoxTable::records() const {
    QList<Record> result;
    result.reserve(recordCount());
    scan([&](const RecordView& r) {
        result.append(r.toRecord());
        return true;
    });
    return result;
}

void ParadoxTable::primaryRange(const QVariantList& low, const QVariantList& high,
                                const Visitor& visit) const {
    if (low.size() != high.size())
        d->invalid(QString("Intervallo di chiavi non valido per la tabella %1").arg(d->table));
    const QByteArray lowKey = d->encodeKey(low);
    const QByteArray highKey = d->encodeKey(high);
    d->forKeyRange(lowKey, highKey,
                   [&](Position, const char* r) { return visit(RecordView(d.get(), d->schema.get(), r)); });
}

QList<Record> ParadoxTable::primaryRange(const QVariantList& low, const QVariantList& high) const {
    QList<Record> result;
    primaryRange(low, high, [&](const RecordView& r) {
        result.append(r.toRecord());
        return true;
    });
    return result;
}

std::optional<Record> ParadoxTable::findByKey(const QVariantList& key) const {
    std::optional<Record> result;
    const QByteArray bytes = d->encodeKey(key);
    d->forKeyRange(bytes, bytes, [&](Position, const char* r) {
        result = RecordView(d.get(), d->schema.get(), r).toRecord();
        return false;
    });
    return result;
}

void ParadoxTable::secondaryRange(QAnyStringView fieldName, const QVariant& low, const QVariant& high,
                                  const Visitor& visit) const {
    const int field = requireField(fieldName);
    const int length = schema().field(field).length();
    const QByteArray lowBytes = low.isValid() ? d->encode(field, low) : QByteArray(length, '\0');
    const QByteArray highBytes = high.isValid() ? d->encode(field, high) : QByteArray(length, '\xFF');
    QByteArray rows;
    bool done = false;
    if (auto sx = d->secondaryFiles(field)) {
        try {
            done = d->secondaryThroughIndex(*sx, field, lowBytes, highBytes, rows);
        } catch (const ParadoxError& e) {
            if (e.kind() != ParadoxError::Kind::Damaged ||
                e.detail().startsWith(QFileInfo(d->db->path()).fileName()))
                throw; // a fault of the table itself, not of its index
            done = false;
        }
        if (!done)
            d->secondaries[field].reset();
    }
    d->last = done ? AccessPath::IndexFile : AccessPath::Scan;
    if (!done)
        d->secondaryThroughScan(field, lowBytes, highBytes, rows);
    const int recordSize = d->header().recordSize;
    for (qsizetype at = 0; at < rows.size(); at += recordSize)
        if (!visit(RecordView(d.get(), d->schema.get(), rows.constData() + at)))
            return;
}

QList<Record> ParadoxTable::secondaryRange(QAnyStringView field, const QVariant& low,
                                           const QVariant& high) const {
    QList<Record> result;
    secondaryRange(field, low, high, [&](const RecordView& r) {
        result.append(r.toRecord());
        return true;
    });
    return result;
}

namespace {

QVariant extreme(const ParadoxTable& table, int field, bool wantMax) {
    const int offset = table.schema().offset(field);
    const int length = table.schema().field(field).length();
    QByteArray best;
    RecordCursor cursor(table);
    std::optional<QVariant> result;
    while (cursor.next()) {
        const RecordView& r = cursor.record();
        if (r.isNull(field))
            continue;
        const char* value = r.raw().data() + offset;
        const int order = best.isEmpty() ? 0 : compareBytes(value, best.constData(), length);
        if (best.isEmpty() || (wantMax ? order > 0 : order < 0)) {
            best = QByteArray(value, length);
            result = r.value(field);
        }
    }
    return result.value_or(QVariant());
}

} // namespace

QVariant ParadoxTable::minimum(QAnyStringView field) const {
    const int index = requireField(field);
    d->last = AccessPath::Scan;
    return extreme(*this, index, false);
}

QVariant ParadoxTable::maximum(QAnyStringView field) const {
    const int index = requireField(field);
    d->last = AccessPath::Scan;
    return extreme(*this, index, true);
}

void ParadoxTable::check() const {
    const int keyLength = schema().keyLength();
    const bool ordered = isKeyed() && d->ordersByBytes(schema().keyFieldCount());
    QByteArray previous;
    qint64 number = 0;
    RecordCursor cursor(*this);
    while (cursor.next()) {
        const RecordView& r = cursor.record();
        ++number;
        for (int f = 0; f < r.fieldCount(); ++f)
            r.value(f);
        if (ordered) {
            const char* key = r.raw().data();
            if (!previous.isEmpty() && compareBytes(previous.constData(), key, keyLength) >= 0)
                d->fail(QString("il record %1 non segue l'ordine della chiave primaria").arg(number));
            previous = QByteArray(key, keyLength);
        }
    }
    if (const QString px = d->files.find(".PX"); !px.isEmpty() && isKeyed()) {
        IndexTree tree(px, d->table, FileKind::PrimaryIndex);
        if (!tree.matches(schema().fields().mid(0, schema().keyFieldCount())))
            d->fail("il file .PX non ha i campi chiave della tabella");
        tree.verify(*d->db, keyLength);
    }
    for (const QString& ext : d->files.extensionsStartingWith(".X")) {
        bool isHex = false;
        const int fieldNumber = ext.mid(2).toInt(&isHex, 16);
        if (ext.size() != 4 || !isHex || fieldNumber < 1 || fieldNumber > schema().fieldCount() ||
            !isKeyed()) {
            BlockFile other(d->files.find(ext), d->table, FileKind::SecondaryTable); // header and chain only
            continue;
        }
        const int field = fieldNumber - 1;
        auto sx = d->openSecondary(field, true);
        const int length = schema().field(field).length();
        QByteArray rows;
        if (!d->secondaryThroughIndex(*sx, field, QByteArray(length, '\0'), QByteArray(length, '\xFF'),
                                      rows) ||
            rows.size() / d->header().recordSize != recordCount())
            sx->records->fail("l'indice secondario non corrisponde ai record della tabella");
        if (sx->tree)
            sx->tree->verify(*sx->records, sx->records->header().recordSize - 2);
        else if (!d->files.find(".Y" + ext.mid(2)).isEmpty())
            IndexTree(d->files.find(".Y" + ext.mid(2)), d->table, FileKind::SecondaryIndex)
                .verify(*sx->records, 0);
    }
}

RecordCursor::RecordCursor(const ParadoxTable& table) : m_table(table.d.get()) {}

bool RecordCursor::next() {
    const auto& chain = m_table->db->chain();
    while (++m_slot >= m_count) {
        if (size_t(++m_position) >= chain.size()) {
            m_position = int(chain.size());
            m_count = 0;
            m_slot = 0;
            return false;
        }
        m_table->db->readBlock(chain[size_t(m_position)].number, m_block);
        m_count = chain[size_t(m_position)].records;
        m_slot = -1;
    }
    m_view = RecordView(m_table, m_table->schema.get(),
                        m_block.constData() + 6 + qsizetype(m_slot) * m_table->db->header().recordSize);
    return true;
}

} // namespace brivalo::paradox
