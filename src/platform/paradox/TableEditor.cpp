#include "platform/paradox/TableEditor.h"

#include "platform/paradox/BlobFile.h"
#include "platform/paradox/BlockFile.h"
#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/LockDetector.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/RecordBuilder.h"
#include "platform/paradox/RegularFile.h"
#include "platform/paradox/TableFileWriter.h"
#include "platform/paradox/ValueEncoder.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace brivalo::paradox {

struct TableEditor::Impl {
    QString table;
    std::unique_ptr<TableFiles> files;
    TableHeader header; ///< the original .DB header
    QByteArray primaryTemplate;
    QList<int> secondaryFields;
    std::shared_ptr<const TableSchema> schema;
    QByteArray records;
    qint64 count = 0;
    std::unique_ptr<BlobWriter> blobs;
    QString blobTemporary;
    QStringList backups;
    bool closed = false;

    [[noreturn]] void invalid(const QString& message, const QString& detail = {}) const {
        throw ParadoxError::invalidRequest(table, message, detail);
    }

    void ensureOpen() const {
        if (closed)
            invalid(QString("Le modifiche alla tabella %1 sono già state scritte").arg(table));
    }

    void checkLock() const {
        const LockStatus lock = LockDetector::inspect(*files);
        if (lock.locked)
            throw ParadoxError::locked(table, lock.reason);
    }

    char* record(qint64 i) { return records.data() + i * schema->recordSize(); }

    // The .MB copy that receives changed values, made on first need.
    BlobWriter* blobWriter() {
        if (!blobs) {
            const QString original = files->find(".MB");
            blobTemporary = files->pathFor(".MB") + ".tmp";
            QFile::remove(blobTemporary);
            if (!original.isEmpty()) {
                QFile check(original); // a FIFO named like the .MB would block the copy
                if (QString problem; !openRegularFile(check, problem))
                    throw ParadoxError::damaged(table, QFileInfo(original).fileName() + ": " + problem);
            }
            if (!original.isEmpty() && !QFile::copy(original, blobTemporary))
                throw ParadoxError::writeFailed(table, "copia del file .MB non riuscita");
            blobs = std::make_unique<BlobWriter>(blobTemporary, table, original.isEmpty());
        }
        return blobs.get();
    }

    void setValues(RecordBuilder& builder, const QVariantMap& values, bool keysMayChange) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            const int field = schema->indexOf(it.key());
            if (field < 0)
                invalid(QString("Il campo %1 non esiste nella tabella %2").arg(it.key(), table));
            const Field& f = schema->field(field);
            if (isBlobType(f.type))
                builder.setBlobWriter(blobWriter());
            if (!keysMayChange && field < schema->keyFieldCount()) {
                QByteArray bytes(f.length(), '\0');
                QString problem;
                const char* current = builder.bytes().data() + schema->offset(field);
                if (!encodeValue(f, it.value(), bytes.data(), problem) ||
                    std::memcmp(bytes.constData(), current, size_t(f.length())) != 0)
                    invalid(QString("Il campo chiave %1 della tabella %2 non può essere modificato")
                                .arg(f.name, table),
                            problem);
                continue;
            }
            builder.setValue(field, it.value());
        }
    }
};

TableEditor::TableEditor(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
TableEditor::TableEditor(TableEditor&&) noexcept = default;
TableEditor& TableEditor::operator=(TableEditor&&) noexcept = default;
TableEditor::~TableEditor() {
    if (d && d->blobs) {
        d->blobs.reset();
        QFile::remove(d->blobTemporary);
    }
}

TableEditor TableEditor::open(const QString& folder, const QString& fileName) {
    auto impl = std::make_unique<Impl>();
    impl->table = fileName;
    impl->files = std::make_unique<TableFiles>(folder, fileName);
    if (impl->files->find(".DB").isEmpty())
        throw ParadoxError::missing(fileName, folder);
    impl->checkLock(); // before this process opens the files itself
    ParadoxTable table = ParadoxTable::open(folder, fileName);

    for (const char* prefix : {".X", ".Y"}) {
        for (const QString& ext : impl->files->extensionsStartingWith(prefix)) {
            bool isHex = false;
            const int number = ext.mid(2).toInt(&isHex, 16);
            if (ext.size() != 4 || !isHex || number < 1 || number > table.schema().fieldCount() ||
                !table.isKeyed())
                throw ParadoxError::writeFailed(
                    fileName,
                    QString("indice %1 non gestito: la tabella non può essere modificata").arg(ext));
            if (QString(prefix) == ".X")
                impl->secondaryFields.append(number - 1);
        }
    }
    const BlockFile db(table.filePath(), fileName, FileKind::Table);
    impl->header = db.header();
    // Rebuilt index files are ordered by bytes; under another sort order that is right
    // only for fields that are not alpha.
    for (int field : impl->secondaryFields)
        if (!impl->header.sortsByBytes() && table.schema().field(field).type == FieldType::Alpha)
            throw ParadoxError::writeFailed(
                fileName, QString("indice secondario sul campo %1 con ordinamento \"%2\": non ricostruibile")
                              .arg(table.schema().field(field).name, impl->header.sortOrderId));
    if (const QString px = impl->files->find(".PX"); !px.isEmpty()) {
        try {
            impl->primaryTemplate = BlockFile(px, fileName, FileKind::PrimaryIndex).header().fixedPart;
        } catch (const ParadoxError&) {
            // A damaged .PX is rebuilt from the data without its old header bytes.
        }
    }
    impl->schema = table.sharedSchema();
    impl->records.reserve(table.recordCount() * table.schema().recordSize());
    table.scan([&](const RecordView& r) {
        for (int f = 0; f < r.fieldCount(); ++f)
            r.value(f); // every value must be readable before the table is written again
        impl->records.append(r.raw().data(), r.raw().size());
        ++impl->count;
        return true;
    });
    return TableEditor(std::move(impl));
}

const TableSchema& TableEditor::schema() const {
    return *d->schema;
}
qint64 TableEditor::recordCount() const {
    return d->count;
}
const QStringList& TableEditor::backupFiles() const {
    return d->backups;
}

void TableEditor::addField(const Field& field) {
    d->ensureOpen();
    QList<Field> fields = d->schema->fields();
    fields.append(field);
    if (QString problem = TableSchema::problem(fields, d->schema->keyFieldCount()); !problem.isEmpty())
        d->invalid(QString("Impossibile aggiungere il campo %1 alla tabella %2").arg(field.name, d->table),
                   problem);
    auto wider = std::make_shared<const TableSchema>(fields, d->schema->keyFieldCount());
    const int oldSize = d->schema->recordSize();
    const int newSize = wider->recordSize();
    if (newSize + 6 > d->header.blockSize)
        d->invalid(QString("Impossibile aggiungere il campo %1 alla tabella %2").arg(field.name, d->table),
                   "il record non starebbe più in un blocco");
    QByteArray grown(d->count * newSize, '\0');
    for (qint64 i = 0; i < d->count; ++i)
        std::memcpy(grown.data() + i * newSize, d->records.constData() + i * oldSize, size_t(oldSize));
    d->records = grown;
    d->schema = wider;
}

bool TableEditor::updateRecord(const QVariantList& key, const QVariantMap& values) {
    d->ensureOpen();
    if (!d->schema->keyFieldCount() || key.isEmpty() || key.size() > d->schema->keyFieldCount())
        d->invalid(QString("Chiave non valida per la tabella %1").arg(d->table));
    QByteArray wanted;
    for (int i = 0; i < key.size(); ++i) {
        QByteArray bytes(d->schema->field(i).length(), '\0');
        QString problem;
        if (!encodeValue(d->schema->field(i), key[i], bytes.data(), problem))
            d->invalid(QString("Chiave non valida per la tabella %1").arg(d->table), problem);
        wanted += bytes;
    }
    for (qint64 i = 0; i < d->count; ++i) {
        char* r = d->record(i);
        if (std::memcmp(r, wanted.constData(), size_t(wanted.size())) != 0)
            continue;
        RecordBuilder builder(d->schema, d->table);
        builder.load({r, d->schema->recordSize()});
        d->setValues(builder, values, false);
        std::memcpy(r, builder.bytes().data(), size_t(builder.bytes().size()));
        return true;
    }
    return false;
}

void TableEditor::insertRecord(const QVariantMap& values) {
    d->ensureOpen();
    for (int f = 0; f < d->schema->keyFieldCount(); ++f)
        if (!d->header.sortsByBytes() && d->schema->field(f).type == FieldType::Alpha)
            d->invalid(QString("Impossibile inserire record nella tabella %1: ordinamento \"%2\" non gestito")
                           .arg(d->table, d->header.sortOrderId));
    RecordBuilder builder(d->schema, d->table);
    d->setValues(builder, values, true);
    const int recordSize = d->schema->recordSize();
    for (int f = 0; f < d->schema->fieldCount(); ++f) {
        if (d->schema->field(f).type != FieldType::AutoIncrement ||
            !codec::allZero(builder.bytes().data() + d->schema->offset(f), 4))
            continue;
        qint64 next = d->header.autoIncrement;
        for (qint64 i = 0; i < d->count; ++i)
            if (const char* p = d->record(i) + d->schema->offset(f); !codec::allZero(p, 4))
                next = std::max<qint64>(next, qint64(codec::decodeInt(p, 4)) + 1);
        builder.setInt(f, std::max<qint64>(next, 1));
        d->header.autoIncrement = qint32(std::max<qint64>(next, 1) + 1);
    }
    const int keyLength = d->schema->keyLength();
    qint64 at = d->count;
    for (qint64 i = 0; keyLength > 0 && i < d->count; ++i) {
        const int order = std::memcmp(d->record(i), builder.bytes().data(), size_t(keyLength));
        if (order == 0)
            d->invalid(QString("Chiave ripetuta nella tabella %1").arg(d->table));
        if (order > 0) {
            at = i;
            break;
        }
    }
    d->records.insert(at * recordSize, builder.bytes().data(), recordSize);
    ++d->count;
}

void TableEditor::commit() {
    d->ensureOpen();
    d->checkLock();
    detail::TableImage image;
    image.header = d->header;
    image.header.fields = d->schema->fields();
    for (const Field& f : d->schema->fields())
        if (f.type == FieldType::Long || f.type == FieldType::Logical || f.type == FieldType::Time ||
            f.type == FieldType::Timestamp || f.type == FieldType::AutoIncrement ||
            f.type == FieldType::Bcd || f.type == FieldType::Bytes)
            image.header.version = std::max(image.header.version, 11);
    if (image.header.version < 5)
        image.header.version = 9; // the field list of older headers has no room for the new layout
    image.records = d->records.constData();
    image.count = d->count;
    image.secondaryFields = d->secondaryFields;
    image.primaryTemplate = d->primaryTemplate;

    QList<detail::PreparedFile> prepared = detail::writeTableFiles(image, *d->files, d->table);
    try {
        if (d->blobs) {
            d->blobs->finish();
            d->blobs.reset();
            prepared.append({d->blobTemporary, d->files->pathFor(".MB")});
        }
        d->checkLock();
    } catch (...) {
        detail::discardFiles(prepared);
        QFile::remove(d->blobTemporary);
        throw;
    }
    d->backups = detail::installFiles(prepared, true, d->table);
    d->closed = true;
}

} // namespace brivalo::paradox
