// Ranges and lookups on the primary and secondary indexes agree with a full scan, through
// the index files and without them.

#include "ParadoxFixtures.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableWriter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;
using Path = ParadoxTable::AccessPath;

namespace {

QList<int> keysOf(const QList<Record>& records, int field = 0) {
    QList<int> keys;
    for (const Record& r : records)
        keys.append(r.value(field).toInt());
    return keys;
}

struct Line {
    int registration;
    int line;
};

QList<Line> linesOf(const QList<Record>& records) {
    QList<Line> lines;
    for (const Record& r : records)
        lines.append({r.value(0).toInt(), r.value(1).toInt()});
    return lines;
}

bool operator==(const Line& a, const Line& b) {
    return a.registration == b.registration && a.line == b.line;
}

// The rows of a secondary range as an index gives them: by date, equal dates in key order.
QList<int> expectedByDate(const QList<Record>& all, const QVariant& low, const QVariant& high) {
    QList<Record> kept;
    for (const Record& r : all) {
        const QDate d = r.value(1).toDate();
        if ((low.isValid() && (!d.isValid() || d < low.toDate())) ||
            (high.isValid() && d.isValid() && d > high.toDate()))
            continue;
        kept.append(r);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Record& a, const Record& b) {
        const QDate x = a.value(1).toDate(), y = b.value(1).toDate();
        return !x.isValid() ? y.isValid() : (y.isValid() && x < y);
    });
    return keysOf(kept);
}

} // namespace

TEST(ParadoxIndex, PrimaryRangesAndLookupsAgreeWithAFullScan) {
    TempDir dir;
    writeJournal(dir.path(), 3000, 7);
    for (bool withIndexFile : {true, false}) {
        if (!withIndexFile) {
            ASSERT_TRUE(QFile::remove(dir.file("PNOTA.PX")));
        }
        ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
        EXPECT_EQ(table.hasPrimaryIndexFile(), withIndexFile);
        const QList<Record> all = table.records();
        const QList<int> allKeys = keysOf(all);
        ASSERT_TRUE(std::is_sorted(allKeys.begin(), allKeys.end()));
        const Path expectedPath = withIndexFile ? Path::IndexFile : Path::MemoryIndex;

        struct Case {
            int low, high;
        } cases[] = {
            {1, 1},        {2, 2},       {100, 400}, {400, 100},        {-50, 0},     {-50, 10},
            {8990, 20000}, {9000, 9000}, {1, 8998},  {-100000, 100000}, {4000, 4002}, {2147483, 2147483}};
        std::mt19937 random(3);
        std::vector<Case> all_cases(std::begin(cases), std::end(cases));
        for (int i = 0; i < 40; ++i) {
            const int a = int(random() % 9100) - 50, b = int(random() % 9100) - 50;
            all_cases.push_back({std::min(a, b), std::max(a, b)});
        }
        for (const Case& c : all_cases) {
            QList<int> expected;
            for (int k : allKeys)
                if (k >= c.low && k <= c.high)
                    expected.append(k);
            EXPECT_EQ(keysOf(table.primaryRange({c.low}, {c.high})), expected) << c.low << ".." << c.high;
            EXPECT_EQ(table.lastAccessPath(), expectedPath);
            const auto found = table.findByKey({c.low});
            EXPECT_EQ(found.has_value(), allKeys.contains(c.low)) << c.low;
            if (found) {
                EXPECT_EQ(found->value(u"CodiceInterno").toInt(), c.low);
                EXPECT_EQ(found->raw(), all[allKeys.indexOf(c.low)].raw());
            }
        }
        // A visitor can stop early.
        int seen = 0;
        table.primaryRange({0}, {100000}, [&](const RecordView&) { return ++seen < 5; });
        EXPECT_EQ(seen, 5);
    }
}

TEST(ParadoxIndex, PrefixRangesOnACompositeKey) {
    TempDir dir;
    writeJournalLines(dir.path(), 400, 11);
    for (bool withIndexFile : {true, false}) {
        if (!withIndexFile) {
            ASSERT_TRUE(QFile::remove(dir.file("PNOTAMOV.PX")));
        }
        ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTAMOV.DB");
        const QList<Line> all = linesOf(table.records());
        for (int registration = -2; registration <= 1210; registration += 1) {
            QList<Line> expected;
            for (const Line& l : all)
                if (l.registration == registration)
                    expected.append(l);
            const QList<Line> actual = linesOf(table.primaryRange({registration}, {registration}));
            ASSERT_TRUE(actual == expected) << "registration " << registration;
        }
        EXPECT_EQ(table.lastAccessPath(), withIndexFile ? Path::IndexFile : Path::MemoryIndex);
        // A full key and a range over two fields.
        if (!all.isEmpty()) {
            const Line& some = all[all.size() / 2];
            const auto found = table.findByKey({some.registration, some.line});
            ASSERT_TRUE(found);
            EXPECT_EQ(found->value(1).toInt(), some.line);
            EXPECT_FALSE(table.findByKey({some.registration, 99}));
            QList<Line> expected;
            for (const Line& l : all)
                if ((l.registration > 100 || (l.registration == 100 && l.line >= 2)) &&
                    (l.registration < 200 || (l.registration == 200 && l.line <= 1)))
                    expected.append(l);
            EXPECT_TRUE(linesOf(table.primaryRange({100, 2}, {200, 1})) == expected);
        }
        EXPECT_THROW(table.primaryRange({1, 2, 3}, {1, 2, 3}), ParadoxError);
        EXPECT_THROW(table.primaryRange({QString("x")}, {QString("y")}), ParadoxError);
    }
}

TEST(ParadoxIndex, SecondaryRangesFollowTheIndexOrderWithOrWithoutItsFiles) {
    TempDir dir;
    writeJournal(dir.path(), 2500, 5);
    ASSERT_TRUE(QFile::exists(dir.file("PNOTA.X02")));
    ASSERT_TRUE(QFile::exists(dir.file("PNOTA.Y02")));
    const QDate first(2023, 1, 1);
    struct Case {
        QVariant low, high;
    } cases[] = {{first, first.addDays(59)},
                 {first.addDays(10), first.addDays(10)},
                 {first.addDays(5), first.addDays(20)},
                 {first.addDays(30), first.addDays(29)},
                 {QDate(2000, 1, 1), QDate(2022, 12, 31)},
                 {QDate(2023, 3, 2), QDate(2030, 1, 1)},
                 {QDate(1, 1, 1), QDate(9999, 12, 31)},
                 {QVariant(), first.addDays(3)},
                 {first.addDays(50), QVariant()},
                 {QVariant(), QVariant()}};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            ASSERT_TRUE(QFile::remove(dir.file("PNOTA.X02")));
            ASSERT_TRUE(QFile::remove(dir.file("PNOTA.Y02")));
        }
        ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
        EXPECT_EQ(table.hasSecondaryIndexFile("DataRegistrazione"), pass == 0);
        const QList<Record> all = table.records();
        for (const Case& c : cases) {
            const QList<int> expected = expectedByDate(all, c.low, c.high);
            EXPECT_EQ(keysOf(table.secondaryRange("dataregistrazione", c.low, c.high)), expected)
                << c.low.toString().toStdString() << ".." << c.high.toString().toStdString();
            EXPECT_EQ(table.lastAccessPath(), pass == 0 ? Path::IndexFile : Path::Scan);
        }
        QDate lowest, highest;
        for (const Record& r : all) {
            const QDate d = r.value(1).toDate();
            if (d.isValid() && (!lowest.isValid() || d < lowest))
                lowest = d;
            if (d.isValid() && (!highest.isValid() || d > highest))
                highest = d;
        }
        EXPECT_EQ(table.minimum("DataRegistrazione").toDate(), lowest);
        EXPECT_EQ(table.maximum("DATAREGISTRAZIONE").toDate(), highest);
        EXPECT_THROW(table.secondaryRange("NonEsiste", {}, {}), ParadoxError);
        EXPECT_THROW(table.secondaryRange("DataRegistrazione", QString("ieri"), {}), ParadoxError);
    }
}

TEST(ParadoxIndex, StaleIndexFilesNeverChangeTheRows) {
    TempDir dir, other;
    writeJournal(dir.path(), 1500, 9);
    writeJournal(other.path(), 900, 10); // same layout, other data
    const QVariant low = QDate(2023, 1, 10), high = QDate(2023, 2, 10);
    QList<Record> all;
    QList<int> expectedDates;
    {
        ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
        all = table.records();
    }
    // Another table's index files put in place of this table's.
    for (const char* ext : {".PX", ".X02", ".Y02"}) {
        QFile::remove(dir.file(QString("PNOTA") + ext));
        ASSERT_TRUE(QFile::copy(other.file(QString("PNOTA") + ext), dir.file(QString("PNOTA") + ext)));
    }
    ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
    QList<int> allKeys = keysOf(all);
    for (int from = -10; from < 5000; from += 97) {
        QList<int> expected;
        for (int k : allKeys)
            if (k >= from && k <= from + 150)
                expected.append(k);
        EXPECT_EQ(keysOf(table.primaryRange({from}, {from + 150})), expected) << from;
    }
    EXPECT_EQ(keysOf(table.secondaryRange("DataRegistrazione", low, high)), expectedByDate(all, low, high));
    EXPECT_EQ(table.lastAccessPath(), Path::Scan);
    try {
        table.check();
        FAIL() << "stale index files must fail the check";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ParadoxError::Kind::Damaged);
        EXPECT_EQ(e.userMessage(), "La tabella PNOTA.DB è danneggiata o non leggibile");
    }
}

TEST(ParadoxIndex, WrongHintsAreResolvedThroughThePrimaryKey) {
    TempDir dir;
    writeJournal(dir.path(), 800, 21);
    QByteArray x = readAll(dir.file("PNOTA.X02"));
    const int headerSize = word(x, 2), blockSize = quint8(x[5]) * 1024, recordSize = word(x, 0);
    // Point the first entries of every block at block 1.
    for (qsizetype block = headerSize; block + blockSize <= x.size(); block += blockSize)
        for (int s = 0; s < 3; ++s) {
            x[block + 6 + s * recordSize + recordSize - 2] = char(0x80);
            x[block + 6 + s * recordSize + recordSize - 1] = char(0x01);
        }
    writeAll(dir.file("PNOTA.X02"), x);
    ParadoxTable table = ParadoxTable::open(dir.path(), "PNOTA.DB");
    const QList<Record> all = table.records();
    const QVariant low = QDate(2023, 1, 1), high = QDate(2023, 1, 31);
    EXPECT_EQ(keysOf(table.secondaryRange("DataRegistrazione", low, high)), expectedByDate(all, low, high));
    EXPECT_EQ(table.lastAccessPath(), Path::IndexFile);
}

TEST(ParadoxIndex, AnotherSortOrderForAlphaKeysUsesTheMemoryIndex) {
    TempDir dir;
    for (const bool ascii : {true, false}) {
        TableOptions options;
        options.keyFieldCount = 1;
        options.blockSize = 1024;
        if (!ascii) {
            options.sortOrderId = "intl";
            options.sortOrderCode = 0xB7;
        }
        TableWriter writer(dir.path(), "CLIENTI.DB", {Field::alpha("Codice", 8), Field::alpha("RagSoc", 40)},
                           options);
        for (int i = 0; i < 700; ++i)
            writer.append(
                {QString("C%1").arg(i * 7 % 1000, 4, 10, QChar('0')), QString("Cliente %1").arg(i)});
        writer.finish();
        ParadoxTable table = ParadoxTable::open(dir.path(), "CLIENTI.DB");
        const auto found = table.findByKey({"C0014"});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->value(u"RagSoc").toString(), "Cliente 2");
        EXPECT_EQ(table.lastAccessPath(), ascii ? Path::IndexFile : Path::MemoryIndex);
        QSet<int> codes;
        for (int i = 0; i < 700; ++i)
            codes.insert(i * 7 % 1000);
        for (int code = 0; code < 1000; code += 37)
            EXPECT_EQ(table.findByKey({QString("C%1").arg(code, 4, 10, QChar('0'))}).has_value(),
                      codes.contains(code));
        QStringList expected;
        for (int code = 100; code <= 199; ++code)
            if (codes.contains(code))
                expected.append(QString("C%1").arg(code, 4, 10, QChar('0')));
        QStringList actual;
        for (const Record& r : table.primaryRange({"C0100"}, {"C0199"}))
            actual.append(r.value(0).toString());
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(table.findByKey({"C"}), std::nullopt); // "C" pads with zeros: no code equals it
    }
}
