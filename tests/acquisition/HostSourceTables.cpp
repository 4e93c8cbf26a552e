#include "HostSourceTables.h"

#include "acquisition/ArchiveSchema.h"
#include "environment/HostSchema.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/TableWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace brivalo::acquisition::testing {
namespace {

using paradox::Field;
using paradox::TableOptions;
using paradox::TableWriter;

int textLength(const QString& sqlType) {
    static const QRegularExpression varchar("VARCHAR\\((\\d+)\\)");
    const auto match = varchar.match(sqlType);
    return match.hasMatch() ? std::min(255, match.captured(1).toInt()) : 40;
}

Field hostField(const ArchiveColumn& column) {
    switch (column.kind) {
    case ValueKind::Decimal:
        return Field::number(column.sourceField);
    case ValueKind::Date:
        return Field::date(column.sourceField);
    default:
        return Field::alpha(column.sourceField, textLength(column.sqlType));
    }
}

QString folderOf(const QString& workingFolder, const QString& relative) {
    const QString folder = workingFolder + "/" + QString(relative).replace('\\', '/');
    QDir().mkpath(folder);
    return folder;
}

void write(const QString& folder, const QString& file, const QList<Field>& fields, int keyFields,
           const QStringList& secondary, const QList<Row>& rows) {
    TableOptions options;
    options.keyFieldCount = keyFields;
    options.secondaryIndexes = secondary;
    TableWriter writer(folder, file, fields, options);
    for (const Row& row : rows) {
        QVariantList values;
        for (const Field& f : fields) {
            QVariant v;
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                if (it.key().compare(f.name, Qt::CaseInsensitive) == 0)
                    v = it.value();
            values << v;
        }
        writer.append(values);
    }
    writer.finish();
}

// The fields of a host table: the key first, then the other source fields of the columns.
QList<Field> fieldsOf(const ArchiveTable& table, const QList<Field>& keyFields, const QStringList& leaveOut) {
    QList<Field> fields = keyFields;
    for (const ArchiveColumn& c : table.columns) {
        if (c.kind == ValueKind::Fixed || c.sourceField.isEmpty() || leaveOut.contains(c.sourceField))
            continue;
        bool present = false;
        for (const Field& f : fields)
            present = present || f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0;
        if (!present)
            fields << hostField(c);
    }
    return fields;
}

} // namespace

void writePnota(const QString& workingFolder, const QList<Row>& rows) {
    write(folderOf(workingFolder, "PNOTA"), "PNOTA.DB",
          fieldsOf(pnotaTable(), {Field::alpha("CodiceInterno", 20)}, {}), 1, {"DataRegistrazione"}, rows);
}

void writePnotamov(const QString& workingFolder, const QList<Row>& rows) {
    write(folderOf(workingFolder, "PNOTA/PNOTAMOV"), "PNOTAMOV.DB",
          fieldsOf(pnotamovTable(), {Field::alpha("CodiceRegistrazione", 20), Field::shortInt("NRiga")},
                   {"CodiceInterno"}),
          2, {}, rows);
}

void writeClienti(const QString& workingFolder, const QList<Row>& rows) {
    write(folderOf(workingFolder, "CLIENTI"), "CLIENTI.DB",
          fieldsOf(clientiTable(), {Field::alpha("Codice", 20)}, {}), 1, {}, rows);
}

void writeFornito(const QString& workingFolder, const QList<Row>& rows) {
    write(folderOf(workingFolder, "FORNITO"), "FORNITO.DB",
          fieldsOf(fornitoTable(), {Field::alpha("Codice", 20)}, {}), 1, {}, rows);
}

void writeInipxfb(const QString& workingFolder, const QString& cliForFB) {
    write(folderOf(workingFolder, "INITAB/INIPXFB"), "INIPXFB.DB", {Field::alpha("CliForFB", 1)}, 0, {},
          {Row{{"CliForFB", cliForFB}}});
}

namespace {

void buildArchive(const QString& nativePath, bool withIndexes) {
    firebird::Attachment db;
    db.create(nativePath, {});
    QStringList ddl = environment::HostSchema::companyArchive();
    for (const ArchiveTable* t : archiveTables()) {
        ddl << t->createSql();
        if (withIndexes)
            ddl << t->indexSql();
    }
    for (const QString& sql : ddl) {
        firebird::Transaction tr(db);
        db.executeImmediate(tr, sql);
        tr.commit();
    }
}

} // namespace

void createArchive(const QString& nativePath, bool withIndexes) {
    // Building an archive commits each table and index with a disk flush; the tests copy
    // one built once per process instead.
    static QTemporaryDir templates;
    const QString model = templates.path() + (withIndexes ? "/con_indici.fdb" : "/senza_indici.fdb");
    if (!QFile::exists(model))
        buildArchive(model, withIndexes);
    QFile::remove(nativePath);
    if (!QFile::copy(model, nativePath))
        throw std::runtime_error("cannot copy the model archive to " + nativePath.toStdString());
    QFile::setPermissions(nativePath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace brivalo::acquisition::testing
