// In-place changes of an existing table: fields added, rows updated and inserted, read
// back by our reader with every other byte unchanged; backups kept; a table held by the
// host refused and never written, and reported to a reader that asks before reading.

#include "ParadoxFixtures.h"

#include "platform/paradox/LockDetector.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableEditor.h"
#include "platform/paradox/TableWriter.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;

namespace {

constexpr int kDescriptionField = 3; // DescrizioneRidotta, with a secondary index (.X04/.Y04)

// The host's VAT-code table as Part of the acquisition reads it, with a memo for the .MB.
void writeCodiva(const QString& folder, const QString& sortOrder = "ascii") {
    TableOptions options;
    options.keyFieldCount = 1;
    options.sortOrderId = sortOrder;
    options.sortOrderCode = sortOrder == "ascii" ? 0 : 0xB7;
    if (sortOrder == "ascii")
        options.secondaryIndexes = {"DescrizioneRidotta"};
    options.blockSize = 1024;
    TableWriter writer(folder, "CODIVA.DB",
                       {Field::alpha("Codice", 5), Field::alpha("TipoIva", 2), Field::number("Aliquota"),
                        Field::alpha("DescrizioneRidotta", 20), Field::alpha("DescrizioneEstesa", 40),
                        Field::number("PercIndetraibilita"), Field::alpha("CodiceIvaVentilazione", 5),
                        Field::alpha("GestionePlafond", 1), Field::alpha("EsportazioneCee", 1),
                        Field::memo("Note", 10)},
                       options);
    for (int i = 0; i < 60; ++i) {
        const int code = i * 2 + 10;
        writer.append({QString::number(code), i % 3 ? "N" : "E", double(i % 4) * 5.5,
                       QString("IVA %1%").arg(i % 7 * 2),
                       QString::fromUtf8("Aliquota n° %1 – l'IVA ordinaria").arg(code),
                       i % 5 ? QVariant() : QVariant(40.0), QVariant(), "0", i % 2 ? "1" : "0",
                       i % 4 == 0 ? QVariant(QString("nota lunga %1 ").arg(code).repeated(i == 0 ? 300 : 30))
                                  : (i % 4 == 1 ? QVariant("breve") : QVariant())});
    }
    writer.finish();
}

std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readAll(folder + "/" + name);
    return files;
}

QList<Record> recordsOf(const QString& folder) {
    return ParadoxTable::open(folder, "CODIVA.DB").records();
}

// Whether two records' bytes are equal outside the given fields.
bool sameBytesExcept(const Record& a, const Record& b, const QList<int>& changed) {
    const TableSchema& s = a.schema();
    for (int f = 0; f < s.fieldCount(); ++f)
        if (!changed.contains(f) &&
            a.raw().mid(s.offset(f), s.field(f).length()) != b.raw().mid(s.offset(f), s.field(f).length()))
            return false;
    return true;
}

} // namespace

TEST(ParadoxEditor, AddedFieldsAreEmptyAndEveryOtherByteStays) {
    TempDir dir;
    writeCodiva(dir.path());
    const auto before = snapshot(dir.path());
    const QList<Record> old = recordsOf(dir.path());

    TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
    EXPECT_FALSE(editor.hasField(u"classsp2017"));
    editor.addField(Field::shortInt("EsclComunicazIva"));
    editor.addField(Field::alpha("ClassSp2017", 10));
    EXPECT_THROW(editor.addField(Field::alpha("CODICE", 3)), ParadoxError); // the name exists
    EXPECT_THROW(editor.addField(Field::alpha("Vuoto", 0)), ParadoxError);
    editor.commit();
    EXPECT_THROW(editor.addField(Field::alpha("Tardi", 3)), ParadoxError); // committed: closed

    ParadoxTable table = ParadoxTable::open(dir.path(), "CODIVA.DB");
    ASSERT_EQ(table.fields().size(), old.first().fieldCount() + 2);
    EXPECT_EQ(table.fields().last(), Field::alpha("ClassSp2017", 10));
    const QList<Record> now = table.records();
    ASSERT_EQ(now.size(), old.size());
    for (int i = 0; i < old.size(); ++i) {
        EXPECT_EQ(now[i].raw().left(old[i].raw().size()), old[i].raw()) << i;
        for (int f = 0; f < old[i].fieldCount(); ++f)
            EXPECT_EQ(now[i].value(f), old[i].value(f)) << i << "/" << f;
        EXPECT_TRUE(now[i].isNull(u"EsclComunicazIva"));
        EXPECT_TRUE(now[i].isNull(u"ClassSp2017"));
    }
    EXPECT_NO_THROW(table.check());
    table.secondaryRange("DescrizioneRidotta", "IVA 2%", "IVA 6%");
    EXPECT_EQ(table.lastAccessPath(), ParadoxTable::AccessPath::IndexFile);

    // The originals became backups; the memo file did not change and was left alone.
    QStringList backups = editor.backupFiles();
    for (QString& b : backups)
        b = QFileInfo(b).fileName();
    backups.sort();
    EXPECT_EQ(backups, QStringList({"CODIVA.DB.bak", "CODIVA.PX.bak", "CODIVA.X04.bak", "CODIVA.Y04.bak"}));
    for (const char* name : {"CODIVA.DB", "CODIVA.PX", "CODIVA.X04", "CODIVA.Y04"})
        EXPECT_EQ(readAll(dir.file(QString(name) + ".bak")), before.at(name)) << name;
    EXPECT_EQ(readAll(dir.file("CODIVA.MB")), before.at("CODIVA.MB"));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files), QStringList());
}

TEST(ParadoxEditor, UpdatedRowsChangeOnlyTheirFields) {
    TempDir dir;
    writeCodiva(dir.path());
    {
        TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
        editor.addField(Field::shortInt("EsclComunicazIva"));
        editor.addField(Field::alpha("ClassSp2017", 10));
        editor.commit();
    }
    const QList<Record> old = recordsOf(dir.path());
    const QString longNote = QString::fromUtf8("Natura N2 – non soggette, nota aggiornata € ").repeated(80);

    TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
    EXPECT_TRUE(editor.updateRecord(
        {"22"}, {{"classsp2017", "N2"}, {"EsclComunicazIva", 1}, {"Note", longNote}, {"Codice", "22"}}));
    EXPECT_TRUE(editor.updateRecord({"10"}, {{"Note", QVariant()}, {"DescrizioneRidotta", "ZZ ultima"}}));
    EXPECT_TRUE(editor.updateRecord({"14"}, {{"Note", "corta"}}));
    EXPECT_FALSE(editor.updateRecord({"99"}, {{"ClassSp2017", "N1"}}));
    EXPECT_THROW(editor.updateRecord({"22"}, {{"Codice", "23"}}), ParadoxError);
    EXPECT_THROW(editor.updateRecord({"22"}, {{"NonEsiste", 1}}), ParadoxError);
    EXPECT_THROW(editor.updateRecord({"22"}, {{"ClassSp2017", "troppo lungo per dieci"}}), ParadoxError);
    editor.commit();

    ParadoxTable table = ParadoxTable::open(dir.path(), "CODIVA.DB");
    EXPECT_NO_THROW(table.check()); // blocks, .PX, .X04/.Y04 and the .MB agree
    const QList<Record> now = table.records();
    ASSERT_EQ(now.size(), old.size());
    const int note = table.requireField(u"Note"), klass = table.requireField(u"ClassSp2017"),
              flag = table.requireField(u"EsclComunicazIva");
    for (int i = 0; i < old.size(); ++i) {
        const QString code = old[i].value(0).toString();
        if (code == "22") {
            EXPECT_EQ(now[i].value(klass).toString(), "N2");
            EXPECT_EQ(now[i].value(flag).toInt(), 1);
            EXPECT_EQ(now[i].value(note).toString(), longNote);
            EXPECT_TRUE(sameBytesExcept(now[i], old[i], {note, klass, flag}));
        } else if (code == "10") {
            EXPECT_TRUE(now[i].isNull(note));
            EXPECT_EQ(now[i].value(kDescriptionField).toString(), "ZZ ultima");
            EXPECT_TRUE(sameBytesExcept(now[i], old[i], {note, kDescriptionField}));
        } else if (code == "14") {
            EXPECT_EQ(now[i].value(note).toString(), "corta");
            EXPECT_TRUE(sameBytesExcept(now[i], old[i], {note}));
        } else {
            EXPECT_EQ(now[i].raw(), old[i].raw()) << code.toStdString();
        }
    }
    // The secondary index follows the new description.
    const QList<Record> last = table.secondaryRange("DescrizioneRidotta", "ZZ", QVariant());
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last.first().value(0).toString(), "10");
    EXPECT_EQ(table.lastAccessPath(), ParadoxTable::AccessPath::IndexFile);
    EXPECT_TRUE(QFile::exists(dir.file("CODIVA.MB.bak")));
}

TEST(ParadoxEditor, InsertedRowsTakeTheirKeyPlace) {
    TempDir dir;
    writeCodiva(dir.path());
    TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
    editor.insertRecord({{"Codice", "15A"}, {"DescrizioneRidotta", "Nuova"}, {"Aliquota", 4.0}});
    editor.insertRecord({{"Codice", "999"}, {"Note", QString("n").repeated(500)}});
    EXPECT_THROW(editor.insertRecord({{"Codice", "22"}}), ParadoxError);
    editor.commit();
    ParadoxTable table = ParadoxTable::open(dir.path(), "CODIVA.DB");
    EXPECT_NO_THROW(table.check());
    EXPECT_EQ(table.recordCount(), 62);
    const auto found = table.findByKey({"15A"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value(u"Aliquota").toDouble(), 4.0);
    EXPECT_EQ(table.findByKey({"999"})->value(u"Note").toString(), QString("n").repeated(500));
    QStringList codes;
    for (const Record& r : table.records())
        codes.append(r.value(0).toString());
    QStringList sorted = codes;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toLatin1() < b.toLatin1(); });
    EXPECT_EQ(codes, sorted);
}

TEST(ParadoxEditor, ALockedTableIsRefusedAndNeverWritten) {
    struct Lock {
        const char* name;
        std::function<std::function<void()>(const QString& folder)> take; ///< returns the release
        bool locks;
    };
    const std::vector<Lock> locks = {
        {"per-table lock file",
         [](const QString& f) {
             writeAll(f + "/codiva.lck", "x");
             return std::function<void()>([] {});
         },
         true},
        {"PARADOX.LCK naming the table",
         [](const QString& f) {
             writeAll(f + "/PARADOX.LCK", QByteArray("\x01\x02", 2) + "C:\\DITTE\\INITAB\\CODIVA\\CODIVA.DB" +
                                              QByteArray(5, '\0'));
             return std::function<void()>([] {});
         },
         true},
        {"PDOXUSRS.LCK naming the table",
         [](const QString& f) {
             writeAll(f + "/PDOXUSRS.LCK", QByteArray("\x00\x00", 2) + "codiva" + QByteArray(3, '\0'));
             return std::function<void()>([] {});
         },
         true},
        {"PARADOX.LCK naming another table",
         [](const QString& f) {
             writeAll(f + "/PARADOX.LCK", QByteArray("CODIVA2.DB\0CLIENTI.DB\0", 22));
             return std::function<void()>([] {});
         },
         false},
        {"byte-range lock on the .DB",
         [](const QString& f) {
             const int fd = ::open(QFile::encodeName(f + "/CODIVA.DB").constData(), O_RDWR);
             struct flock lock {};
             lock.l_type = F_WRLCK;
             lock.l_whence = SEEK_SET;
             EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
             return std::function<void()>([fd] { ::close(fd); });
         },
         true},
        {"whole-file lock on the .PX",
         [](const QString& f) {
             const int fd = ::open(QFile::encodeName(f + "/CODIVA.PX").constData(), O_RDONLY);
             EXPECT_EQ(::flock(fd, LOCK_SH), 0);
             return std::function<void()>([fd] { ::close(fd); });
         },
         true},
    };
    for (const Lock& lock : locks) {
        TempDir dir;
        writeCodiva(dir.path());
        const std::function<void()> release = lock.take(dir.path());
        const auto before = snapshot(dir.path());
        // What a reader asks before it reads, to warn that the host may be writing.
        const LockStatus reading = LockDetector::inspect(dir.path(), "codiva.db");
        EXPECT_EQ(reading.locked, lock.locks) << lock.name << ": " << reading.reason.toStdString();
        EXPECT_EQ(reading.reason.isEmpty(), !lock.locks) << lock.name;
        try {
            TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
            editor.addField(Field::alpha("ClassSp2017", 10));
            editor.commit();
            EXPECT_FALSE(lock.locks) << lock.name << ": written";
        } catch (const ParadoxError& e) {
            EXPECT_TRUE(lock.locks) << lock.name << ": " << e.what();
            EXPECT_EQ(e.kind(), ParadoxError::Kind::Locked) << lock.name;
            EXPECT_TRUE(e.userMessage().startsWith("La tabella CODIVA.DB è in uso"))
                << e.userMessage().toStdString();
            EXPECT_TRUE(snapshot(dir.path()) == before) << lock.name;
        }
        release();
    }

    // A lock taken after the editor opened stops the commit, and nothing is left behind.
    TempDir dir;
    writeCodiva(dir.path());
    TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
    editor.addField(Field::alpha("ClassSp2017", 10));
    editor.updateRecord({"22"}, {{"Note", QString("x").repeated(3000)}});
    writeAll(dir.file("CODIVA.LCK"), "");
    const auto before = snapshot(dir.path());
    EXPECT_THROW(editor.commit(), ParadoxError);
    EXPECT_TRUE(snapshot(dir.path()) == before);
}

TEST(ParadoxEditor, IndexesThatCannotBeRebuiltStopTheChange) {
    TempDir dir;
    writeCodiva(dir.path());
    QFile::copy(dir.file("CODIVA.X04"), dir.file("CODIVA.XG0"));
    try {
        TableEditor::open(dir.path(), "CODIVA.DB");
        FAIL() << "opened";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ParadoxError::Kind::WriteFailed);
    }
}

TEST(ParadoxEditor, AnotherSortOrderAllowsUpdatesButNotInsertions) {
    TempDir dir;
    writeCodiva(dir.path(), "intl");
    TableEditor editor = TableEditor::open(dir.path(), "CODIVA.DB");
    editor.addField(Field::alpha("ClassSp2017", 10));
    EXPECT_TRUE(editor.updateRecord({"22"}, {{"ClassSp2017", "N3"}}));
    try {
        editor.insertRecord({{"Codice", "15A"}});
        ADD_FAILURE() << "inserted";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ParadoxError::Kind::InvalidRequest);
    }
    editor.commit();
    ParadoxTable table = ParadoxTable::open(dir.path(), "CODIVA.DB");
    EXPECT_NO_THROW(table.check());
    EXPECT_EQ(table.findByKey({"22"})->value(u"ClassSp2017").toString(), "N3");
    EXPECT_EQ(table.lastAccessPath(), ParadoxTable::AccessPath::MemoryIndex);
}
