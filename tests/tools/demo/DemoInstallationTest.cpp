#include "DemoInstallation.h"
#include "ItalianCodes.h"

#include "archive/FiscalCodeChecks.h"

#include "archive/tables/AcquiredTables.h"
#include "platform/paradox/ParadoxTable.h"
#include "support/HostFixture.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

QMap<QString, QByteArray> paradoxDigests(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root + "/lavoro", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[path.mid(root.size())] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

} // namespace

TEST(DemoInstallation, SameArgumentsGiveTheSameBytes) {
    brivalo::testing::TempDir a, b;
    demo::DemoOptions options;
    options.registrations = 300;
    options.companies = 1;
    options.output = a.path() + "/demo";
    demo::DemoInstallation::create(options);
    options.output = b.path() + "/demo";
    demo::DemoInstallation::create(options);
    const auto first = paradoxDigests(a.path() + "/demo");
    EXPECT_GT(first.size(), 15);
    EXPECT_EQ(first, paradoxDigests(b.path() + "/demo"));
    options.seed += 1;
    demo::DemoInstallation::create(options);
    EXPECT_NE(first, paradoxDigests(b.path() + "/demo"));
}

TEST(DemoInstallation, HostFolderArchivesAndSourceTablesFitTogether) {
    brivalo::testing::TempDir dir;
    demo::DemoOptions options;
    options.output = dir.path() + "/demo";
    options.registrations = 400;
    const demo::DemoSummary summary = demo::DemoInstallation::create(options);
    ASSERT_EQ(summary.archives.size(), 2);
    EXPECT_EQ(summary.registrations, 400 + 200);

    const QString users = summary.hostFolder + "/user/user.fdb";
    EXPECT_EQ(HostFixture::queryText(users, "SELECT DITTA FROM UTENTI WHERE CODICE=2"),
              "L'ARTIGIANA ALIMENTARI SNC");
    const QString archivio = HostFixture::queryText(
        users, "SELECT VALORE FROM TABQUANDOR WHERE UTENTE=1 AND PARAMETRO='Archivio'");
    EXPECT_TRUE(archivio.endsWith("\\archivi\\D001\\archivio.fdb")) << archivio.toStdString();
    EXPECT_EQ(HostFixture::queryText(summary.archives[0], "SELECT TESTO FROM TABX WHERE NOME='SiglaCli'"),
              "IT");
    EXPECT_EQ(HostFixture::queryText(summary.archives[0], "SELECT COUNT(*) FROM PNOTA"), "0");
    // The telematic files go to export/<company>/; the VAT codes are classified for the lists.
    EXPECT_TRUE(
        HostFixture::queryText(summary.archives[0], "SELECT TESTO FROM TABX WHERE NOME='PercorsoFileECF'")
            .endsWith("\\export\\D001\\"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/demo/export/D001").isDir());
    EXPECT_NE(HostFixture::queryText(summary.archives[0], "SELECT COUNT(*) FROM CODIVA"), "0");
    EXPECT_EQ(HostFixture::queryText(summary.archives[0],
                                     "SELECT COUNT(*) FROM CODIVA WHERE CLASSIFICAZIONE IS NULL"),
              "0");

    // Every source field the acquisitions read is in its Paradox table.
    for (const archive::TableDefinition* t : archive::acquiredTables()) {
        auto table = paradox::ParadoxTable::open(
            summary.workingFolders[0] + "/" + QString(t->sourceFolder).replace('\\', '/'), t->sourceFile);
        for (const archive::ColumnDefinition& c : t->columns) {
            if (c.kind == archive::ValueKind::Fixed)
                continue;
            EXPECT_GE(table.fieldIndex(c.sourceField), 0)
                << t->sourceFile.toStdString() << " " << c.sourceField.toStdString();
        }
    }
    auto journal = paradox::ParadoxTable::open(summary.workingFolders[0] + "/PNOTA", "PNOTA.DB");
    EXPECT_EQ(journal.recordCount(), 400);
    EXPECT_EQ(journal.minimum(u"DataRegistrazione").toDate().year(), 2021);
    EXPECT_EQ(journal.maximum(u"DataRegistrazione").toDate().year(), 2024);
    EXPECT_TRUE(journal.hasSecondaryIndexFile(u"DataRegistrazione"));
}

TEST(ItalianCodes, GeneratedCodesCarryTheirCheckCharacters) {
    // Published examples: a well-known partita IVA and a codice fiscale built by the usual rules.
    EXPECT_EQ(demo::partitaIva("1234567", "890"), "12345678903");
    EXPECT_TRUE(archive::ControllaPartitaIva(demo::partitaIva("7654321", "121")).ok);
    EXPECT_EQ(demo::codiceFiscale("ROSSI", "MARIO", false, QDate(1970, 1, 1), "H501"), "RSSMRA70A01H501S");
    EXPECT_EQ(demo::codiceFiscale("BIANCHI", "LUCIA", true, QDate(1985, 12, 31), "F205").left(15),
              "BNCLCU85T71F205");
}
