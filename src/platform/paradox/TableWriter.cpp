#include "platform/paradox/TableWriter.h"

#include "platform/paradox/BlobFile.h"
#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/TableFileWriter.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace brivalo::paradox {

namespace {

std::shared_ptr<const TableSchema> makeSchema(const QList<Field>& fields, const TableOptions& options,
                                              const QString& table) {
    QString problem = TableSchema::problem(fields, options.keyFieldCount);
    if (problem.isEmpty() && options.blockSize != 0 && !isValidBlockSize(options.blockSize))
        problem = QString("dimensione dei blocchi %1 non valida").arg(options.blockSize);
    if (problem.isEmpty() && !options.secondaryIndexes.isEmpty() && options.keyFieldCount == 0)
        problem = "gli indici secondari richiedono una chiave primaria";
    if (!problem.isEmpty())
        throw ParadoxError::invalidRequest(
            table, QString("Definizione non valida della tabella %1").arg(table), problem);
    return std::make_shared<const TableSchema>(fields, options.keyFieldCount);
}

// Level 5 of the format brought long integers, logical, time, timestamp, autoincrement,
// BCD and bytes fields; tables without them stay at level 4 for older readers.
int versionFor(const QList<Field>& fields) {
    for (const Field& f : fields)
        switch (f.type) {
        case FieldType::Long:
        case FieldType::Logical:
        case FieldType::Time:
        case FieldType::Timestamp:
        case FieldType::AutoIncrement:
        case FieldType::Bcd:
        case FieldType::Bytes:
            return 11;
        default:
            break;
        }
    return 9;
}

} // namespace

TableWriter::TableWriter(const QString& folder, const QString& fileName, const QList<Field>& fields,
                         const TableOptions& options)
    : m_table(fileName), m_files(folder, fileName), m_schema(makeSchema(fields, options, fileName)),
      m_options(options), m_builder(m_schema, fileName) {
    for (const QString& name : options.secondaryIndexes) {
        const int index = field(name);
        if (index == 0)
            throw ParadoxError::invalidRequest(
                m_table, QString("Definizione non valida della tabella %1").arg(m_table),
                "indice secondario sul primo campo chiave");
        if (m_schema->field(index).type == FieldType::Alpha &&
            options.sortOrderId.compare("ascii", Qt::CaseInsensitive) != 0)
            throw ParadoxError::invalidRequest(
                m_table, QString("Definizione non valida della tabella %1").arg(m_table),
                "indice secondario su un campo alfanumerico con un ordinamento non ascii");
        if (isBlobType(m_schema->field(index).type))
            throw ParadoxError::invalidRequest(
                m_table, QString("Definizione non valida della tabella %1").arg(m_table),
                "indice secondario su un campo memo o blob");
        if (!m_secondary.contains(index))
            m_secondary.append(index);
    }
    if (std::any_of(fields.begin(), fields.end(), [](const Field& f) { return isBlobType(f.type); })) {
        m_blobTemporary = m_files.pathFor(".MB") + ".tmp";
        m_blobs = std::make_unique<BlobWriter>(m_blobTemporary, m_table, true);
        m_builder.setBlobWriter(m_blobs.get());
    }
}

TableWriter::~TableWriter() {
    if (!m_finished && !m_blobTemporary.isEmpty()) {
        m_blobs.reset();
        QFile::remove(m_blobTemporary);
    }
}

int TableWriter::field(QAnyStringView name) const {
    const int index = m_schema->indexOf(name);
    if (index < 0)
        throw ParadoxError::invalidRequest(
            m_table, QString("Il campo %1 non esiste nella tabella %2").arg(name.toString(), m_table));
    return index;
}

void TableWriter::appendRecord() {
    if (m_finished)
        throw ParadoxError::invalidRequest(m_table,
                                           QString("La tabella %1 è già stata scritta").arg(m_table));
    for (int i = 0; i < m_schema->fieldCount(); ++i) {
        if (m_schema->field(i).type != FieldType::AutoIncrement)
            continue;
        const char* p = m_builder.bytes().data() + m_schema->offset(i);
        if (codec::allZero(p, 4))
            m_builder.setInt(i, qint64(m_autoIncrement) + 1);
        m_autoIncrement =
            std::max(m_autoIncrement, codec::decodeInt(m_builder.bytes().data() + m_schema->offset(i), 4));
    }
    m_records.append(m_builder.bytes().data(), m_builder.bytes().size());
    ++m_count;
    m_builder.clear();
}

void TableWriter::append(const QVariantList& values) {
    if (values.size() > m_schema->fieldCount())
        throw ParadoxError::invalidRequest(m_table, QString("Troppi valori per la tabella %1").arg(m_table));
    m_builder.clear();
    for (int i = 0; i < values.size(); ++i)
        m_builder.setValue(i, values[i]);
    appendRecord();
}

void TableWriter::finish() {
    if (m_finished)
        throw ParadoxError::invalidRequest(m_table,
                                           QString("La tabella %1 è già stata scritta").arg(m_table));
    const int recordSize = m_schema->recordSize();
    const int keyLength = m_schema->keyLength();
    QByteArray ordered;
    const char* records = m_records.constData();
    if (keyLength > 0) {
        std::vector<qint64> order(static_cast<size_t>(m_count));
        std::iota(order.begin(), order.end(), qint64(0));
        std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
            return std::memcmp(records + a * recordSize, records + b * recordSize, size_t(keyLength)) < 0;
        });
        ordered.resize(m_records.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const char* r = records + order[i] * recordSize;
            if (i > 0 && std::memcmp(r, records + order[i - 1] * recordSize, size_t(keyLength)) == 0)
                throw ParadoxError::invalidRequest(
                    m_table, QString("Chiave ripetuta nella tabella %1").arg(m_table),
                    QString("record %1 e %2").arg(order[i - 1] + 1).arg(order[i] + 1));
            std::memcpy(ordered.data() + qsizetype(i) * recordSize, r, size_t(recordSize));
        }
        m_records.clear();
        records = ordered.constData();
    }

    detail::TableImage image;
    TableHeader& h = image.header;
    h.fields = m_schema->fields();
    h.keyFieldCount = m_schema->keyFieldCount();
    h.blockSize = detail::chooseBlockSize(recordSize, m_count, m_options.blockSize);
    if (h.blockSize == 0)
        throw ParadoxError::invalidRequest(m_table, QString("La tabella %1 è troppo grande").arg(m_table),
                                           QString("%1 record di %2 byte").arg(m_count).arg(recordSize));
    h.version = versionFor(h.fields);
    h.sortOrder = m_options.sortOrderCode;
    h.sortOrderId = m_options.sortOrderId;
    h.codePage = 1252;
    h.tableName = m_files.fileName();
    h.autoIncrement = m_autoIncrement + 1;
    image.records = records;
    image.count = m_count;
    image.secondaryFields = m_secondary;

    QList<detail::PreparedFile> prepared = detail::writeTableFiles(image, m_files, m_table);
    if (m_blobs) {
        try {
            m_blobs->finish();
        } catch (...) {
            detail::discardFiles(prepared);
            throw;
        }
        prepared.append({m_blobTemporary, m_files.pathFor(".MB")});
    }
    // Companions of a table this one replaces would not match the new data.
    QStringList stale;
    for (const char* prefix : {".PX", ".MB", ".X", ".Y"})
        for (const QString& ext : m_files.extensionsStartingWith(prefix))
            if (!ext.endsWith(".TMP"))
                stale.append(m_files.find(ext));
    for (const detail::PreparedFile& f : prepared)
        stale.removeAll(f.target);
    detail::installFiles(prepared, false, m_table);
    for (const QString& path : stale)
        QFile::remove(path);
    m_finished = true;
}

} // namespace brivalo::paradox
