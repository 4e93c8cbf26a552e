// The acquisition log file: Windows-1252 with CR LF, appended across runs until restart()
// deletes it, the folder created one level, the display fed line by line.
#include "acquisition/AcquisitionLog.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::acquisition::AcquisitionLog;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AcquisitionLog, LinesGoToTheDisplayAndToTheFileInWindows1252) {
    brivalo::testing::TempDir dir;
    const QString hostPath = text::hostPath(dir.path()) + "\\Log\\Acquisizioni.txt";
    ui::CollectingLog memo;
    {
        AcquisitionLog log(hostPath, &memo);
        log.line(QString::fromUtf8("La registrazione n° 1 è già presente: l´IVA"));
        log.line("");
        log.line(" ");
        EXPECT_FALSE(log.writeFailed());
    }
    EXPECT_EQ(memo.lines,
              (QStringList{QString::fromUtf8("La registrazione n° 1 è già presente: l´IVA"), "", " "}));
    EXPECT_EQ(bytesOf(dir.path() + "/Log/Acquisizioni.txt"),
              QByteArray("La registrazione n\xB0 1 \xE8 gi\xE0 presente: l\xB4IVA\r\n\r\n \r\n"));

    // A later log appends (the VAT-code run adds to the journal's); restart() starts afresh.
    AcquisitionLog later(hostPath, &memo, [&] { memo.lines.clear(); });
    later.line("seguito");
    EXPECT_TRUE(bytesOf(dir.path() + "/Log/Acquisizioni.txt").endsWith(" \r\nseguito\r\n"));
    later.restart();
    EXPECT_TRUE(memo.lines.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + "/Log/Acquisizioni.txt"));
    later.line("nuova corsa");
    later.close();
    EXPECT_EQ(bytesOf(dir.path() + "/Log/Acquisizioni.txt"), QByteArray("nuova corsa\r\n"));
}

TEST(AcquisitionLog, OnlyOneFolderLevelIsCreatedAndAFailedWriteKeepsTheDisplay) {
    brivalo::testing::TempDir dir;
    ui::CollectingLog memo;
    AcquisitionLog log(text::hostPath(dir.path()) + "\\manca\\Log\\Acquisizioni.txt", &memo);
    log.line("riga");
    EXPECT_TRUE(log.writeFailed());
    EXPECT_FALSE(QDir(dir.path() + "/manca").exists());
    EXPECT_EQ(memo.lines, QStringList{"riga"});
}
