// A run killed half way (the process ends without any chance to clean up), then run again,
// leaves the same archive as one uninterrupted run: each registration is in the archive
// whole or not at all, and what the killed run had not committed is acquired by the next.
#include "DemoInstallation.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "support/HostFixture.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

struct Driver {
    QString archive, working, host;

    QStringList arguments(int batch) const {
        return {"--archive", archive,      "--working", working,      "--host",  host,
                "--from",    "01/01/2020", "--to",      "31/12/2030", "--batch", QString::number(batch)};
    }
};

QString driverPath() {
    return brivalo::testing::buildPath("tests/acquisition/acquisition_driver");
}

int runToTheEnd(const Driver& d, QString* output = nullptr) {
    QProcess p;
    p.start(driverPath(), d.arguments(40));
    EXPECT_TRUE(p.waitForFinished(240000));
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

const char* const kTables[] = {"SELECT * FROM PNOTA ORDER BY CODICEINTERNO",
                               "SELECT * FROM PNOTAMOV ORDER BY CODICEREGISTRAZIONE, NRIGA",
                               "SELECT * FROM CLIENTI ORDER BY CODICE",
                               "SELECT * FROM FORNITO ORDER BY CODICE"};

} // namespace

TEST(KilledRun, RunningAgainGivesTheArchiveOfOneUninterruptedRun) {
    brivalo::testing::TempDir dir;
    demo::DemoOptions options;
    options.output = dir.file("demo");
    options.registrations = 1500;
    options.companies = 1;
    const demo::DemoSummary demo = demo::DemoInstallation::create(options);
    ASSERT_EQ(demo.archives.size(), 1);
    const QString killed = demo.archives.first();
    const QString uninterrupted = dir.file("ininterrotto.fdb");
    ASSERT_TRUE(QFile::copy(killed, uninterrupted));
    const Driver a{killed, demo.workingFolders.first(), demo.hostFolder};
    const Driver b{uninterrupted, demo.workingFolders.first(), demo.hostFolder};

    // The lines of each registration in the host's journal.
    QHash<QString, int> sourceLines;
    paradox::ParadoxTable::open(demo.workingFolders.first() + "/PNOTA/PNOTAMOV", "PNOTAMOV.DB")
        .scan([&](const paradox::RecordView& line) {
            ++sourceLines[text::valueToText(line.value(0))];
            return true;
        });

    // Kill the run while it writes the journal, between two commits or in the middle of a batch.
    QProcess run;
    run.start(driverPath(), a.arguments(40));
    ASSERT_TRUE(run.waitForStarted());
    bool reached = false;
    while (!reached && run.waitForReadyRead(60000))
        while (run.canReadLine()) {
            const QString line = QString::fromUtf8(run.readLine()).trimmed();
            if (line.startsWith("PROGRESS ") && line.mid(9).toInt() >= 45) {
                reached = true;
                break;
            }
        }
    ASSERT_TRUE(reached) << "the run never reached half way";
    run.kill();
    ASSERT_TRUE(run.waitForFinished(30000));

    const QStringList partial = HostFixture::queryRows(killed, "SELECT CODICEINTERNO FROM PNOTA");
    EXPECT_GT(partial.size(), 0);
    EXPECT_LT(partial.size(), 1500);
    const QStringList counts =
        HostFixture::queryRows(killed, "SELECT CODICEREGISTRAZIONE, COUNT(*) FROM PNOTAMOV GROUP BY 1");
    QHash<QString, int> archived;
    for (const QString& row : counts)
        archived[row.section('|', 0, 0)] = row.section('|', 1, 1).toInt();
    for (const QString& code : partial) // every registration acquired is whole
        EXPECT_EQ(archived.value(code), sourceLines.value(code)) << code.toStdString();
    EXPECT_EQ(archived.size(), std::count_if(partial.begin(), partial.end(),
                                             [&](const QString& c) { return sourceLines.value(c) > 0; }));

    QString output;
    runToTheEnd(a, &output);
    EXPECT_TRUE(output.contains("RESULT journal")) << output.toStdString();
    runToTheEnd(b);
    for (const char* sql : kTables) {
        const QStringList afterKill = HostFixture::queryRows(killed, sql);
        EXPECT_FALSE(afterKill.isEmpty()) << sql;
        EXPECT_EQ(afterKill, HostFixture::queryRows(uninterrupted, sql)) << sql;
    }
}
