// Files written under a temporary name and renamed when complete: one file, and a set of
// files that are put in place all together or not at all.
#include "platform/files/FileError.h"
#include "platform/files/OutputFileSet.h"
#include "platform/text/HostPath.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::files;
using brivalo::testing::fileBytes;
using brivalo::testing::TempDir;

namespace {

// Writes the file directly, without OutputFile; f closes it when it goes out of scope. ASSERT_TRUE
// returns from this helper only, not from the test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden files are listed and names are sorted, so any temporary or leftover file shows up in the
// comparisons.
QStringList filesIn(const TempDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(OutputFile, TheFinalNameAppearsOnlyWhenComplete) {
    TempDir dir;
    writeFile(dir.file("A.ecf"), "vecchio");
    {
        // The folder is given in host form with a trailing backslash, and the file still lands in
        // that folder.
        OutputFile file(brivalo::text::hostPath(dir.path()) + "\\", "A.ecf");
        file.write("nuovo ");
        EXPECT_EQ(fileBytes(dir.file("A.ecf")), "vecchio");
        EXPECT_EQ(filesIn(dir).size(), 2); // the old file and the temporary one
        // The temporary sits in the same folder, named after the final name plus a suffix ending
        // in .tmp.
        EXPECT_TRUE(file.temporaryPath().startsWith(dir.file("A.ecf.")));
        EXPECT_TRUE(file.temporaryPath().endsWith(".tmp"));
        file.write("contenuto");
        file.commit();
        EXPECT_TRUE(file.isCommitted());
        // 6 bytes of "nuovo " plus 9 of "contenuto".
        EXPECT_EQ(file.size(), 15);
    }
    EXPECT_EQ(fileBytes(dir.file("A.ecf")), "nuovo contenuto");
    EXPECT_EQ(filesIn(dir), QStringList{"A.ecf"});

    {
        // Destroying an uncommitted file removes its temporary and leaves the old file as it was.
        OutputFile abandoned(dir.path(), "A.ecf");
        abandoned.write("mezzo file");
    } // an exception or an early return: no commit
    EXPECT_EQ(fileBytes(dir.file("A.ecf")), "nuovo contenuto");
    EXPECT_EQ(filesIn(dir), QStringList{"A.ecf"});

    {
        OutputFile empty(dir.path(), "B.ecf");
        empty.commit(); // an empty file is written only when asked for
    }
    EXPECT_TRUE(QFile::exists(dir.file("B.ecf")));
    EXPECT_EQ(fileBytes(dir.file("B.ecf")), "");
}

TEST(OutputFile, NamesThatLeaveTheFolderAndMissingFoldersAreRefused) {
    TempDir dir;
    // Names reaching a parent folder, holding a separator or drive prefix, or empty are refused
    // when the OutputFile is built.
    for (const char* name : {"..\\fuori.ecf", "../fuori.ecf", "sotto/a.ecf", "C:a.ecf", "..", ""}) {
        SCOPED_TRACE(name);
        try {
            OutputFile file(dir.path(), name);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.kind(), FileError::Kind::CannotCreate);
            EXPECT_TRUE(e.userMessage().endsWith("nome di file non valido"));
        }
    }
    try {
        OutputFile file(brivalo::text::hostPath(dir.path()) + "\\manca\\", "A.ecf");
        FAIL() << "a file in a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::CannotCreate);
        EXPECT_TRUE(
            e.userMessage().startsWith("Errore durante la creazione (o sovrascrittura) del file \n\"" +
                                       brivalo::text::hostPath(dir.path()) + "\\manca\\A.ecf\"\n\n"))
            << e.userMessage().toStdString();
    }
    // Neither kind of refusal leaves a file behind.
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// When a folder holds the final name, commit fails with WriteFailed. The folder stays and the
// temporary is removed.
TEST(OutputFile, AFolderUnderTheFinalNameIsNeverReplaced) {
    TempDir dir;
    QDir(dir.path()).mkdir("A.ecf");
    OutputFile file(dir.path(), "A.ecf");
    file.write("x");
    try {
        file.commit();
        FAIL() << "a folder was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::WriteFailed);
        EXPECT_EQ(e.userMessage(),
                  QString::fromUtf8("Errore durante la scrittura del file \"A.ecf\": il file non "
                                    "è stato creato né modificato"));
    }
    EXPECT_TRUE(QFileInfo(dir.file("A.ecf")).isDir());
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

// Two of the four names already exist. When one temporary is gone, commit fails and no new file is
// put in place, wherever the failing file sits in the order, and both old files keep their
// content.
TEST(OutputFileSet, FourFilesAreRenamedAllOrNone) {
    const QStringList names{"CON.CSV", "CLIFOR.CSV", "FAT.CSV", "FATRIEP.CSV"};
    struct Case {
        const char* name;
        int failing; // the file whose temporary disappears before the commit, -1 none
    } cases[] = {{"all renamed", -1}, {"the first fails", 0}, {"the third fails", 2}, {"the last fails", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir.file("CON.CSV"), "vecchio CON");
        writeFile(dir.file("FAT.CSV"), "vecchio FAT");
        {
            OutputFileSet set;
            for (const QString& name : names)
                set.add(dir.path(), name).write("nuovo " + name.toLatin1());
            // A name already in the set cannot be added again.
            EXPECT_THROW(set.add(dir.path(), "FAT.CSV"), FileError);
            if (c.failing >= 0)
                QFile::remove(set.at(c.failing).temporaryPath());
            if (c.failing < 0) {
                set.commit();
            } else {
                try {
                    set.commit();
                    ADD_FAILURE() << "a set with a missing file was committed";
                } catch (const FileError& e) {
                    EXPECT_EQ(e.kind(), FileError::Kind::WriteFailed);
                    EXPECT_EQ(e.fileName(), names[c.failing]);
                }
            }
        }
        if (c.failing < 0) {
            for (const QString& name : names)
                EXPECT_EQ(fileBytes(dir.file(name)), "nuovo " + name.toLatin1());
            EXPECT_EQ(filesIn(dir), (QStringList{"CLIFOR.CSV", "CON.CSV", "FAT.CSV", "FATRIEP.CSV"}));
        } else {
            EXPECT_EQ(fileBytes(dir.file("CON.CSV")), "vecchio CON");
            EXPECT_EQ(fileBytes(dir.file("FAT.CSV")), "vecchio FAT");
            EXPECT_EQ(filesIn(dir), (QStringList{"CON.CSV", "FAT.CSV"})); // no temporary, no backup left
        }
    }
}
