/*
 * Writes the host's source tables and archives that acquisition tests read. Each table helper
 * picks a source layout, giving the journal layouts a text internal code, and hands the rows to
 * writeTable. writeTable orders each row's values by the layout's fields before appending them.
 * writeAgenda creates an agenda database from its schema and inserts the persons. createArchive
 * copies a template archive that is built at most once per process for each index choice.
 */
#include "HostSourceTables.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/HostSchema.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace brivalo::acquisition::testing {
namespace {

using archive::SourceTableLayout;
using paradox::Field;

// The tests name registrations with short texts ("R1"), which the host keeps as numbers.
const Field kTextInternalCode = Field::alpha("CodiceInterno", 20);

} // namespace

// The writer is finished after all rows are appended; with no rows it still writes an empty table.
void writeTable(const QString& workingFolder, const SourceTableLayout& layout, const QList<Row>& rows) {
    const std::unique_ptr<paradox::TableWriter> writer = layout.writer(workingFolder);
    for (const Row& row : rows) {
        QVariantList values;
        // Values follow the layout's field order, not the row's. A field missing from the row gets
        // a null QVariant, and row keys naming no field are ignored.
        for (const Field& f : layout.fields) {
            QVariant v;
            // Keys match field names case-insensitively, so "codiceinterno" fills CodiceInterno.
            // If two keys match, the later one in map order wins.
            for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                if (it.key().compare(f.name, Qt::CaseInsensitive) == 0)
                    v = it.value();
            values << v;
        }
        writer->append(values);
    }
    writer->finish();
}

void writePnota(const QString& workingFolder, const QList<Row>& rows) {
    writeTable(workingFolder, archive::pnotaSource().withField(kTextInternalCode), rows);
}

void writePnotamov(const QString& workingFolder, const QList<Row>& rows) {
    writeTable(workingFolder, archive::pnotamovSource().withField(kTextInternalCode), rows);
}

void writeClienti(const QString& workingFolder, const QList<Row>& rows) {
    writeTable(workingFolder, archive::clientiSource(), rows);
}

void writeFornito(const QString& workingFolder, const QList<Row>& rows) {
    writeTable(workingFolder, archive::fornitoSource(), rows);
}

void writeInipxfb(const QString& workingFolder, const QString& cliForFB) {
    // INIPXFB gets exactly one row, holding only CliForFB.
    writeTable(workingFolder, archive::inipxfbSource(), {Row{{"CliForFB", cliForFB}}});
}

void writeAgenda(const QString& nativePath, const QList<QStringList>& persons) {
    firebird::Attachment db;
    db.create(nativePath, {});
    // Each schema statement is committed in its own transaction, so every table exists before the
    // next statement and before the inserts.
    for (const QString& sql : archive::HostSchema::agendaArchive()) {
        firebird::Transaction tr(db);
        db.executeImmediate(tr, sql);
        tr.commit();
    }
    firebird::Transaction tr(db);
    firebird::Statement insert(tr, "INSERT INTO CLIENTI (CODICE, CF, COGNOME, NOME) VALUES (?, ?, ?, ?)");
    // Persons get codes 1, 2, 3… in list order. A person with fewer than three texts gets NULL for
    // the missing ones, since value(i) returns an empty string for them.
    int code = 0;
    for (const QStringList& p : persons) {
        insert.bind(0, ++code);
        for (int i = 0; i < 3; ++i)
            insert.bind(i + 1, p.value(i).isEmpty() ? QVariant() : QVariant(p.value(i)));
        insert.execute();
    }
    tr.commit();
}

void createArchive(const QString& nativePath, bool withIndexes) {
    // Building an archive commits each table and index with a disk flush; the tests copy
    // one built once per process instead.
    static QTemporaryDir templates;
    // The two templates live in a static temporary folder that lasts until the process ends. Each
    // is created only on first use.
    const QString model = templates.path() + (withIndexes ? "/con_indici.fdb" : "/senza_indici.fdb");
    if (!QFile::exists(model)) {
        archive::CompanyArchiveOptions options;
        options.indexes = withIndexes;
        archive::CompanyArchiveBuilder(options).create(model);
    }
    // QFile::copy does not overwrite an existing file, so any earlier archive at the path is
    // removed first.
    QFile::remove(nativePath);
    if (!QFile::copy(model, nativePath))
        throw std::runtime_error("cannot copy the model archive to " + nativePath.toStdString());
    // The copy ends up readable and writable by its owner and read-only for group and others.
    QFile::setPermissions(nativePath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace brivalo::acquisition::testing
