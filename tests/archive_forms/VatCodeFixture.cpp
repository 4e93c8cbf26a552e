/*
 * Builds the world the VAT code tests run in: a company archive holding only CODIVA with three
 * codes, a host CODIVA Paradox table with the same codes (with or without the exclusion and nature
 * fields), and the TIPIIVA table of type descriptions. Helper methods read the host records back
 * as text, snapshot the host folder's bytes, and run SQL on the archive through HostFixture.
 * ForeignLock holds a shared lock on a file from a separate process until it is destroyed.
 */
#include "VatCodeFixture.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/SourceLayouts.h"
#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/LockDetector.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace brivalo::archive_forms::testing {

using brivalo::testing::HostFixture;

VatCodeFixture::VatCodeFixture(bool hostFields) {
    archive::CompanyArchiveOptions tables;
    // The builder makes no host tables; the fixture writes its own below.
    tables.hostTables = false;
    tables.tables = QStringList{"CODIVA"};
    archive::CompanyArchiveBuilder(tables).addTo(host.nativeArchivePath());
    firebird::Attachment db;
    db.connect(host.nativeArchivePath(), {});
    {
        firebird::Transaction tr(db);
        // The nature column is added only when the built table lacks it.
        if (!archive::codivaHasNatureColumn(tr))
            archive::addCodivaNatureColumn(tr);
    }
    // The archive spells the apostrophe in E10's description as an accent, while the host row
    // keeps a plain one.
    archiveExecute(
        {"INSERT INTO CODIVA (CODICE, TIPOIVA, ALIQUOTA, DESCRIZIONERIDOTTA, CLASSIFICAZIONE) VALUES "
         "('22', 'NI', 22, 'IVA 22%', 'IVA NORMALE')",
         "INSERT INTO CODIVA (CODICE, TIPOIVA, DESCRIZIONERIDOTTA, GESTIONEPLAFOND) VALUES "
         "('E10', 'ES', 'Esente l´art. 10', '0')",
         "INSERT INTO CODIVA (CODICE, TIPOIVA, DESCRIZIONERIDOTTA, CLASSIFICAZIONE, CLASSSP2017) VALUES "
         "('N8', 'NS', 'N.I. art.8', 'NON IMPONIB', 'N3')"});
    // Only N8 gets a classification, and only in the archive, so the host update has one value to
    // copy.
    writeHostCodes(
        {{{"Codice", "22"}, {"TipoIva", "NI"}, {"Aliquota", 22.0}, {"DescrizioneRidotta", "IVA 22%"}},
         {{"Codice", "E10"}, {"TipoIva", "ES"}, {"DescrizioneRidotta", "Esente l'art. 10"}},
         {{"Codice", "N8"}, {"TipoIva", "NS"}, {"DescrizioneRidotta", "N.I. art.8"}}},
        hostFields);
    // These are the type codes and descriptions the window's type combo shows.
    const std::unique_ptr<paradox::TableWriter> types = archive::tipiivaSource().writer(workingFolder());
    for (const auto& [code, description] :
         {std::pair{"ES", "Esente"}, {"NI", "Imponibile"}, {"NS", "Non imponibile"}})
        types->append({code, description});
    types->finish();
}

void VatCodeFixture::writeHostCodes(const QList<QVariantMap>& rows, bool withFields) const {
    archive::SourceTableLayout layout = archive::codivaSource();
    // The two extra fields are appended after the standard layout.
    if (withFields)
        layout.fields << archive::hostExclusionField() << archive::hostNatureField();
    const std::unique_ptr<paradox::TableWriter> writer = layout.writer(workingFolder());
    for (const QVariantMap& row : rows) {
        QVariantList values;
        // Values go in layout order. A field missing from the row map becomes a null value, for
        // example Aliquota for E10, or both extra fields in every row.
        for (const paradox::Field& f : layout.fields)
            values << row.value(f.name);
        writer->append(values);
    }
    writer->finish();
}

QStringList VatCodeFixture::hostRows(const QStringList& fields) const {
    QStringList rows;
    const paradox::ParadoxTable table = paradox::ParadoxTable::open(codivaFolder(), "CODIVA.DB");
    for (const paradox::Record& r : table.records()) {
        QStringList values;
        for (const QString& f : fields)
            values << (table.fieldIndex(f) < 0 ? QString("-") : text::valueToText(r.value(f)));
        rows << values.join('|');
    }
    return rows;
}

std::map<QString, QByteArray> VatCodeFixture::hostFiles() const {
    std::map<QString, QByteArray> files;
    // Files that cannot be opened are left out of the snapshot.
    for (const QString& name : QDir(codivaFolder()).entryList(QDir::Files)) {
        QFile f(codivaFolder() + "/" + name);
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll();
    }
    return files;
}

QStringList VatCodeFixture::archiveRows(const QString& sql) const {
    return HostFixture::queryRows(host.nativeArchivePath(), sql);
}

QString VatCodeFixture::archiveText(const QString& sql) const {
    return HostFixture::queryText(host.nativeArchivePath(), sql);
}

void VatCodeFixture::archiveExecute(const QStringList& statements) const {
    HostFixture::execute(host.nativeArchivePath(), statements);
}

ForeignLock::ForeignLock(const QString& path) {
    // The shell keeps the locked descriptor as it becomes the sleeping process, so the lock
    // goes when that one process is killed.
    m_process.start("sh", {"-c", "exec 3<\"$0\" && flock --shared 3 && exec sleep 120", path});
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms for up to 10 s until the lock detector sees the lock. m_held stays false
    // if it never appears.
    while (waited.elapsed() < 10000 && !(m_held = paradox::LockDetector::osLockHeld(path)))
        QThread::msleep(20);
}

ForeignLock::~ForeignLock() {
    // Killing the sleep closes its descriptor, and waiting ensures the lock has been released
    // before the destructor returns.
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace brivalo::archive_forms::testing
