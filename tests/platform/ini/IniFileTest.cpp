#include "platform/ini/IniFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using brivalo::ini::IniFile;

TEST(IniFile, ReadsKeysWithoutRegardToCaseAndKeepsTheRestWhenWriting) {
    brivalo::testing::TempDir dir;
    const QString path = dir.file("dati.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; commento\r\n[CONFIG]\r\nNome Server = SRV1 \r\nAlias=ARCH\r\n\r\n[ALTRO]\r\nx=Citt\xE0\r\n");
    f.close();

    IniFile ini(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.readString("config", "NOME SERVER"), "SRV1");
    EXPECT_EQ(ini.readString("ALTRO", "x"), QString::fromUtf8("Città"));
    EXPECT_EQ(ini.readString("CONFIG", "PercorsoDatabase", "def"), "def");

    ini.writeString("CONFIG", "Lettera Disco Server", "D");
    ini.writeString("CONFIG", "alias", "ARCH2");
    ini.writeString("NUOVA", "k", "v");
    ASSERT_TRUE(ini.save());

    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(),
              QByteArray("; commento\r\n[CONFIG]\r\nNome Server = SRV1 \r\nalias=ARCH2\r\n"
                         "Lettera Disco Server=D\r\n\r\n[ALTRO]\r\nx=Citt\xE0\r\n[NUOVA]\r\nk=v\r\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnSave) {
    brivalo::testing::TempDir dir;
    IniFile ini(dir.file("dati.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("CONFIG", "Nome Server"), "");
    ini.writeString("CONFIG", "Nome Server", "SRV");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(IniFile(dir.file("dati.ini")).readString("CONFIG", "Nome Server"), "SRV");
}
