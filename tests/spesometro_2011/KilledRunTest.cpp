// A group creation and a consolidation killed half way (the process ends without any
// chance to clean up), then run again, leave the same tables as one clean run; so does a
// second run over a year already consolidated.
#include "ArchiveBooks.h"
#include "CompanyBooks.h"
#include "SpesometroFixture.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::spesometro_2011::testing;

namespace {

QString driverPath() {
    return brivalo::testing::buildPath("tests/spesometro_2011/spesometro_driver");
}

QStringList arguments(const QString& archive, const QString& host, const QString& action) {
    return {"--archive", archive, "--host", host, "--anno", "2024", "--action", action};
}

/// Runs the driver to its end; its output.
QString runToTheEnd(const QStringList& args) {
    QProcess p;
    p.start(driverPath(), args);
    EXPECT_TRUE(p.waitForFinished(240000));
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

/// Starts the driver, waits until it pauses half way through its first step, and kills it.
void killHalfWay(const QStringList& args) {
    QProcess run;
    run.start(driverPath(), args + QStringList{"--pause-at", "45"});
    ASSERT_TRUE(run.waitForStarted());
    bool paused = false;
    while (!paused && run.waitForReadyRead(120000))
        while (run.canReadLine())
            if (QString::fromUtf8(run.readLine()).trimmed() == "PAUSED")
                paused = true;
    ASSERT_TRUE(paused) << "the run never reached half way";
    run.kill();
    ASSERT_TRUE(run.waitForFinished(30000));
}

const char* const kTables[] = {
    "SELECT TIPODOC, NRGRUPPO, NOMEGRUPPO, IMPORTOTOTALEGRUPPO, CODREGRIFGRUPPO, CODICEREGISTRAZIONE, FTONC, "
    "IMPONIBILEDOCUMENTO, IMPOSTA, PICLIENTE, CFCLIENTE, PIFORNITORE, CFFORNITORE, PIESTERA FROM SPEINFO "
    "ORDER BY NRGRUPPO, CODICEREGISTRAZIONE",
    "SELECT * FROM ELRESFATT ORDER BY PROGRESSIVO, TIPO, DATA, IMPORTO",
    "SELECT * FROM ELESTFATT_BL ORDER BY PROGRESSIVO, TIPO, DATA, IMPORTO"};

} // namespace

TEST(Spe2011KilledRun, RunningAgainGivesTheTablesOfOneCleanRun) {
    SpesometroFixture f;
    {
        demo::BooksOptions options;
        options.seed = 7;
        options.registrations = 3000;
        options.firstYear = 2024;
        options.years = 1;
        demo::CompanyBooks books(options);
        demo::writeArchiveBooks(f.database, books, {{}, true});
    }
    f.setting("RifCliForBL", "SM;CH;MC", true);
    f.transaction->commit();
    f.database.disconnect();
    const QString killed = f.archivePath();
    const QString clean = killed + ".pulito.fdb";
    ASSERT_TRUE(QFile::copy(killed, clean));

    // One clean run of each.
    EXPECT_TRUE(
        runToTheEnd(arguments(clean, f.hostFolder(), "gruppi")).contains("RESULT gruppi committed=1"));
    EXPECT_TRUE(
        runToTheEnd(arguments(clean, f.hostFolder(), "consolida")).contains("RESULT consolida committed=1"));

    // Killed half way, nothing of the run stays; the next run does it all.
    killHalfWay(arguments(killed, f.hostFolder(), "gruppi"));
    EXPECT_EQ(SpesometroFixture::archiveRows(killed, "SELECT COUNT(*) FROM SPEINFO"), QStringList{"0"});
    EXPECT_TRUE(
        runToTheEnd(arguments(killed, f.hostFolder(), "gruppi")).contains("RESULT gruppi committed=1"));
    killHalfWay(arguments(killed, f.hostFolder(), "consolida"));
    EXPECT_EQ(SpesometroFixture::archiveRows(killed, "SELECT COUNT(*) FROM ELRESFATT"), QStringList{"0"});
    EXPECT_TRUE(
        runToTheEnd(arguments(killed, f.hostFolder(), "consolida")).contains("RESULT consolida committed=1"));
    // A second run is refused and changes nothing.
    EXPECT_TRUE(
        runToTheEnd(arguments(killed, f.hostFolder(), "consolida")).contains("RESULT consolida committed=0"));

    for (const char* sql : kTables) {
        const QStringList afterKill = SpesometroFixture::archiveRows(killed, sql);
        EXPECT_FALSE(afterKill.isEmpty()) << sql;
        EXPECT_EQ(afterKill, SpesometroFixture::archiveRows(clean, sql)) << sql;
    }
}
