// A corpus of damaged files, made from a valid table by the test: each one ends in the
// damaged-table error naming the table, never in a crash, a hang or wrong rows.

#include "ParadoxFixtures.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;

namespace {

// Where things are in a .DB file built by writeJournal (fields: CodiceInterno I,
// DataRegistrazione D, NRegistrazione A10, DescrizioneSupplementare A30, Importo $, Note M8).
constexpr int kDateOffset = 4;
constexpr int kMemoOffset = 56;
constexpr int kMemoLeader = 8;

struct Layout {
    int headerSize, blockSize, recordSize, fileBlocks;
    explicit Layout(const QByteArray& db)
        : headerSize(word(db, 2)), blockSize(quint8(db[5]) * 1024), recordSize(word(db, 0)),
          fileBlocks(word(db, 0x0C)) {}
    int block(int number) const { return headerSize + (number - 1) * blockSize; }
    int record(int number, int slot) const { return block(number) + 6 + slot * recordSize; }
};

// The first record whose memo lives in the .MB file.
int recordWithBlob(const QByteArray& db) {
    const Layout l(db);
    for (int b = 1; b <= l.fileBlocks; ++b) {
        const int count = (qint16(word(db, l.block(b) + 4)) + l.recordSize) / l.recordSize;
        for (int s = 0; s < count; ++s)
            if (brivalo::paradox::codec::le32(db.constData() + l.record(b, s) + kMemoOffset + kMemoLeader) !=
                0)
                return l.record(b, s);
    }
    return -1;
}

void putLong(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

struct Damage {
    const char* name;
    const char* extension; ///< file changed (".DB", ".PX", ".MB", ".X02")
    bool refusedAtOpen;    ///< the header or the chain is wrong: opening must fail
    std::function<void(QByteArray&)> apply;
};

// Opens, reads every record in both forms and checks; returns the error or nothing.
std::optional<ParadoxError> readEverything(const QString& folder, bool& openFailed) {
    openFailed = false;
    std::optional<ParadoxTable> table;
    try {
        table.emplace(ParadoxTable::open(folder, "PNOTA.DB"));
    } catch (const ParadoxError& e) {
        openFailed = true;
        return e;
    }
    try {
        table->records();
        RecordCursor cursor(*table);
        QString text;
        while (cursor.next())
            for (int f = 0; f < cursor.record().fieldCount(); ++f)
                cursor.record().value(f);
        table->primaryRange({0}, {100000});
        table->secondaryRange("DataRegistrazione", QDate(2023, 1, 1), QDate(2023, 12, 31));
        table->check();
    } catch (const ParadoxError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(ParadoxDamaged, EveryDamageEndsInTheDamagedTableError) {
    TempDir base;
    writeJournal(base.path(), 300, 17);
    const QByteArray db = readAll(base.file("PNOTA.DB"));
    const Layout l(db);
    ASSERT_GT(l.fileBlocks, 10);
    const int withBlob = recordWithBlob(db);
    ASSERT_GT(withBlob, 0);

    const std::vector<Damage> damages = {
        {"empty file", ".DB", true, [](QByteArray& b) { b.clear(); }},
        {"50 bytes", ".DB", true, [](QByteArray& b) { b.truncate(50); }},
        {"header cut", ".DB", true, [&](QByteArray& b) { b.truncate(l.headerSize - 1); }},
        {"cut inside the blocks", ".DB", true, [&](QByteArray& b) { b.truncate(l.block(3) + 100); }},
        {"last byte missing", ".DB", true, [](QByteArray& b) { b.chop(1); }},
        {"header size too small", ".DB", true, [](QByteArray& b) { putWord(b, 2, 0x20); }},
        {"header size beyond the file", ".DB", true, [](QByteArray& b) { putWord(b, 2, 0xF000); }},
        {"header size off by a block", ".DB", true,
         [&](QByteArray& b) { putWord(b, 2, l.headerSize + 2048); }},
        {"record size off by one", ".DB", true, [&](QByteArray& b) { putWord(b, 0, l.recordSize + 1); }},
        {"no fields", ".DB", true, [](QByteArray& b) { putWord(b, 0x21, 0); }},
        {"300 fields", ".DB", true, [](QByteArray& b) { putWord(b, 0x21, 300); }},
        {"unknown field type", ".DB", true, [](QByteArray& b) { b[0x78 + 4] = 0x07; }},
        {"field size not its type's", ".DB", true, [](QByteArray& b) { b[0x78 + 3] = 3; }},
        {"block size code 5", ".DB", true, [](QByteArray& b) { b[5] = 5; }},
        {"block size code 0", ".DB", true, [](QByteArray& b) { b[5] = 0; }},
        {"one record more than the data", ".DB", true, [](QByteArray& b) { putLong(b, 6, word(b, 6) + 1); }},
        {"huge record count", ".DB", true, [](QByteArray& b) { putLong(b, 6, 0x7FFFFFFF); }},
        {"negative record count", ".DB", true, [](QByteArray& b) { putLong(b, 6, 0x80000001); }},
        {"more blocks than the file", ".DB", true,
         [&](QByteArray& b) { putWord(b, 0x0C, l.fileBlocks + 10); }},
        {"chain loops back", ".DB", true, [&](QByteArray& b) { putWord(b, l.block(3), 2); }},
        {"block points to itself", ".DB", true, [&](QByteArray& b) { putWord(b, l.block(1), 1); }},
        {"block points past the end", ".DB", true,
         [&](QByteArray& b) { putWord(b, l.block(2), l.fileBlocks + 5); }},
        {"block points to block 65535", ".DB", true, [&](QByteArray& b) { putWord(b, l.block(2), 0xFFFF); }},
        {"wrong back link", ".DB", true, [&](QByteArray& b) { putWord(b, l.block(2) + 2, 5); }},
        {"block data larger than a block", ".DB", true,
         [&](QByteArray& b) { putWord(b, l.block(1) + 4, 0x7000); }},
        {"block data not whole records", ".DB", true,
         [&](QByteArray& b) { putWord(b, l.block(1) + 4, l.recordSize + 3); }},
        {"no first block", ".DB", true, [](QByteArray& b) { putWord(b, 0x0E, 0); }},
        {"first block beyond the file", ".DB", true,
         [&](QByteArray& b) { putWord(b, 0x0E, l.fileBlocks + 1); }},
        {"encrypted", ".DB", true, [](QByteArray& b) { putLong(b, 0x5C, 0x12345678); }},
        {"unknown version", ".DB", true, [](QByteArray& b) { b[0x39] = 0x30; }},
        {"field names without end", ".DB", true,
         [&](QByteArray& b) {
             for (int i = 0x78 + 2 * 6 + 4 + 4 * 6 + 79; i < l.headerSize; ++i)
                 b[i] = 'A';
         }},
        {"date beyond year 9999", ".DB", false,
         [&](QByteArray& b) { b[l.record(1, 0) + kDateOffset] = char(0xFF); }},
        {"date before year 1", ".DB", false,
         [&](QByteArray& b) {
             for (int i = 0; i < 4; ++i)
                 b[l.record(1, 1) + kDateOffset + i] = char(i == 0 ? 0x7F : 0xFF);
         }},
        {"memo pointer beyond the .MB", ".DB", false,
         [&](QByteArray& b) { putLong(b, withBlob + kMemoOffset + kMemoLeader, 0x00FFF0FF); }},
        {"memo pointer not on a block", ".DB", false,
         [&](QByteArray& b) { putLong(b, withBlob + kMemoOffset + kMemoLeader, 0x00001234); }},
        {"memo slot out of the table", ".DB", false,
         [&](QByteArray& b) { b[withBlob + kMemoOffset + kMemoLeader] = 0x50; }},
        {"memo length not the .MB's", ".DB", false,
         [&](QByteArray& b) {
             b[withBlob + kMemoOffset + kMemoLeader + 4] =
                 char(b[withBlob + kMemoOffset + kMemoLeader + 4] + 1);
         }},
        {"memo longer than its leader without pointer", ".DB", false,
         [&](QByteArray& b) { putLong(b, withBlob + kMemoOffset + kMemoLeader, 0); }},
        {".MB header not a header", ".MB", false, [](QByteArray& b) { b[0] = 7; }},
        {".MB cut to its header", ".MB", false, [](QByteArray& b) { b.truncate(4096); }},
        {".MB cut inside a block", ".MB", false, [](QByteArray& b) { b.truncate(b.size() - 100); }},
        {".MB empty", ".MB", false, [](QByteArray& b) { b.clear(); }},
        {".MB shared block slots cleared", ".MB", false,
         [](QByteArray& b) {
             for (qsizetype at = 4096; at + 4096 <= b.size(); at += 4096)
                 if (b[at] == 3)
                     for (int i = 12; i < 12 + 64 * 5; ++i)
                         b[at + i] = 0;
         }},
        {".PX root beyond the file", ".PX", false, [](QByteArray& b) { putWord(b, 0x1E, 999); }},
        {".PX cut", ".PX", false, [](QByteArray& b) { b.truncate(b.size() - 10); }},
        {".PX keys changed", ".PX", false,
         [](QByteArray& b) {
             for (qsizetype i = word(b, 2) + 6; i < b.size(); i += 10)
                 b[i] = char(0x90);
         }},
        {".X02 one record more", ".X02", false, [](QByteArray& b) { putLong(b, 6, word(b, 6) + 1); }},
        {".X02 chain loops", ".X02", false, [](QByteArray& b) { putWord(b, word(b, 2) + 2 * 1024, 1); }},
    };

    for (const Damage& damage : damages) {
        TempDir dir;
        for (const QString& name : QDir(base.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(base.file(name), dir.file(name)));
        const QString target = dir.file(QString("PNOTA") + damage.extension);
        QByteArray bytes = readAll(target);
        damage.apply(bytes);
        writeAll(target, bytes);

        bool openFailed = false;
        const auto error = readEverything(dir.path(), openFailed);
        ASSERT_TRUE(error.has_value()) << damage.name << ": no error";
        EXPECT_EQ(error->kind(), ParadoxError::Kind::Damaged) << damage.name << ": " << error->what();
        EXPECT_EQ(error->userMessage(), "La tabella PNOTA.DB è danneggiata o non leggibile") << damage.name;
        EXPECT_FALSE(error->detail().isEmpty()) << damage.name;
        EXPECT_EQ(openFailed, damage.refusedAtOpen) << damage.name << ": " << error->detail().toStdString();
    }

    const QString missingMemo = [&] {
        TempDir dir;
        for (const QString& name : QDir(base.path()).entryList(QDir::Files))
            if (!name.endsWith(".MB"))
                QFile::copy(base.file(name), dir.file(name));
        bool openFailed = false;
        const auto error = readEverything(dir.path(), openFailed);
        return error ? error->userMessage() + " / " + error->detail() : QString("no error");
    }();
    EXPECT_TRUE(missingMemo.startsWith("La tabella PNOTA.DB è danneggiata o non leggibile"))
        << missingMemo.toStdString();
}

TEST(ParadoxDamaged, ImpossibleValuesOfOtherTypesAreDamage) {
    TempDir base;
    writeAllTypesTable(base.path());
    const QByteArray db = readAll(base.file("TUTTI.DB"));
    const Layout l(db);
    // Offsets in the record of allTypeFields(): Flag (logical) at 4+255+4+2+4+8+8 = 285,
    // Ora (time) at 285+1+20+14 = 320, Preciso (BCD) at 320+4+8+4 = 336.
    struct Case {
        const char* name;
        int offset;
        QByteArray bytes;
    } cases[] = {{"logical neither true nor false", 285, QByteArray("\x42", 1)},
                 {"time past midnight", 320, QByteArray("\x85\x26\x5C\x00", 4)},
                 {"BCD digit above 9", 336 + 5, QByteArray("\xAB", 1)},
                 {"BCD decimals not the field's", 336, QByteArray("\x83", 1)}};
    for (const Case& c : cases) {
        TempDir dir;
        for (const QString& name : QDir(base.path()).entryList(QDir::Files))
            QFile::copy(base.file(name), dir.file(name));
        QByteArray bytes = db;
        bytes.replace(l.record(1, 2) + c.offset, c.bytes.size(), c.bytes);
        writeAll(dir.file("TUTTI.DB"), bytes);
        ParadoxTable table = ParadoxTable::open(dir.path(), "TUTTI.DB");
        try {
            table.records();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.kind(), ParadoxError::Kind::Damaged) << c.name;
            EXPECT_EQ(e.userMessage(), "La tabella TUTTI.DB è danneggiata o non leggibile") << c.name;
        }
    }
}
