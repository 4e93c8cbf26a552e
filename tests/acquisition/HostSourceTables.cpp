#include "HostSourceTables.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/tables/AcquiredTables.h"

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

void writeTable(const QString& workingFolder, const SourceTableLayout& layout, const QList<Row>& rows) {
    const std::unique_ptr<paradox::TableWriter> writer = layout.writer(workingFolder);
    for (const Row& row : rows) {
        QVariantList values;
        for (const Field& f : layout.fields) {
            QVariant v;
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
    writeTable(workingFolder, archive::inipxfbSource(), {Row{{"CliForFB", cliForFB}}});
}

void createArchive(const QString& nativePath, bool withIndexes) {
    // Building an archive commits each table and index with a disk flush; the tests copy
    // one built once per process instead.
    static QTemporaryDir templates;
    const QString model = templates.path() + (withIndexes ? "/con_indici.fdb" : "/senza_indici.fdb");
    if (!QFile::exists(model)) {
        archive::CompanyArchiveOptions options;
        options.indexes = withIndexes;
        archive::CompanyArchiveBuilder(options).create(model);
    }
    QFile::remove(nativePath);
    if (!QFile::copy(model, nativePath))
        throw std::runtime_error("cannot copy the model archive to " + nativePath.toStdString());
    QFile::setPermissions(nativePath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace brivalo::acquisition::testing
