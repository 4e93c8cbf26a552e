// Tables written by our writer read back field for field, through the convenient and the
// fast path, for every field type.

#include "ParadoxFixtures.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableWriter.h"
#include "platform/text/Decimal.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;
using brivalo::text::Decimal;

namespace {

QString describe(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return "Decimal " + v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return "bytes " + QString::fromLatin1(v.toByteArray().toHex());
    return QString(v.typeName() ? v.typeName() : "invalid") + " " + v.toString();
}

// The value a field gives back for what was written: a bytes field keeps its full length.
QVariant expectedValue(const Field& f, const QVariant& written) {
    if (f.type == FieldType::Bytes && written.isValid())
        return written.toByteArray().leftJustified(f.size, '\0');
    if (f.type == FieldType::Short || f.type == FieldType::Long || f.type == FieldType::AutoIncrement)
        return written.isValid() ? QVariant(written.toInt()) : QVariant();
    return written;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() == QMetaType::fromType<Decimal>() && b.metaType() == QMetaType::fromType<Decimal>())
        return a.value<Decimal>() == b.value<Decimal>() &&
               a.value<Decimal>().scale() == b.value<Decimal>().scale();
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

TEST(ParadoxRoundTrip, EveryFieldTypeReadsBackAsWritten) {
    TempDir dir;
    writeAllTypesTable(dir.path());
    ParadoxTable table = ParadoxTable::open(dir.path(), "TUTTI.DB");
    ASSERT_EQ(table.fields(), allTypeFields());
    const auto rows = allTypeRows();
    ASSERT_EQ(table.recordCount(), rows.size());
    const QList<Record> records = table.records();
    for (int r = 0; r < rows.size(); ++r) {
        for (int f = 0; f < table.fields().size(); ++f) {
            const QVariant expected = expectedValue(table.fields()[f], rows[r][f]);
            const QVariant actual = records[r].value(f);
            EXPECT_TRUE(sameValue(actual, expected))
                << "row " << r + 1 << " field " << table.fields()[f].name.toStdString() << ": got "
                << describe(actual).toStdString() << ", expected " << describe(expected).toStdString();
        }
    }
    EXPECT_NO_THROW(table.check());
    // Values of three sizes went to the .MB file: inside the record, shared and own blocks.
    EXPECT_GT(QFile(dir.file("TUTTI.MB")).size(), 4 * 4096);
}

TEST(ParadoxRoundTrip, FastPathDecodesTheSameValuesIntoReusedBuffers) {
    TempDir dir;
    writeAllTypesTable(dir.path(), "TUTTI.DB", 2048);
    ParadoxTable table = ParadoxTable::open(dir.path(), "TUTTI.DB");
    const QList<Record> records = table.records();
    RecordCursor cursor(table);
    QString text;
    QByteArray bytes;
    int row = 0;
    while (cursor.next()) {
        const RecordView& v = cursor.record();
        const Record& r = records[row++];
        EXPECT_EQ(v.raw(), r.raw());
        EXPECT_EQ(v.toInt(0), r.value(0).toInt());
        v.readText(1, text);
        EXPECT_EQ(text, r.value("testo").toString());
        EXPECT_EQ(v.alphaBytes(1).size(), text.size()); // one Windows-1252 byte a character
        EXPECT_EQ(v.toDate(2), r.value("DATA").toDate());
        EXPECT_EQ(v.toInt(3), r.value(3).toInt());
        EXPECT_EQ(v.toDouble(5), r.value(5).toDouble());
        EXPECT_EQ(v.toDouble(6), r.value(6).toDouble());
        EXPECT_EQ(v.toBool(7), r.value(7).toBool());
        v.readText(8, text);
        EXPECT_EQ(text, r.value("Nota").toString());
        v.readBytes(9, bytes);
        EXPECT_EQ(bytes, r.value("Dati").toByteArray());
        EXPECT_EQ(v.toTime(10), r.value(10).toTime());
        EXPECT_EQ(v.toDateTime(11), r.value(11).toDateTime());
        if (!v.isNull(13)) {
            EXPECT_EQ(v.toDecimal(13), r.value(13).value<Decimal>());
        }
        EXPECT_EQ(v.isNull(8), r.isNull(8));
    }
    EXPECT_EQ(row, records.size());
}

TEST(ParadoxRoundTrip, UnkeyedEmptyAndMultiBlockTables) {
    TempDir dir;
    const QList<Field> fields = {Field::alpha("Codice", 8), Field::currency("Importo"), Field::date("Data")};
    {
        TableWriter writer(dir.path(), "VUOTA.DB", fields, {});
        writer.finish();
    }
    ParadoxTable empty = ParadoxTable::open(dir.path(), "VUOTA.DB");
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_TRUE(empty.records().isEmpty());
    EXPECT_FALSE(empty.isKeyed());
    EXPECT_FALSE(empty.minimum(u"Importo").isValid());
    EXPECT_NO_THROW(empty.check());

    TableOptions options;
    options.blockSize = 1024;
    TableWriter writer(dir.path(), "MOLTI.DB", fields, options);
    for (int i = 0; i < 1000; ++i)
        writer.append({QString("K%1").arg(999 - i), i * -0.25, QDate(2020, 1, 1).addDays(i)});
    writer.finish();
    ParadoxTable many = ParadoxTable::open(dir.path(), "molti.db"); // names without regard to case
    ASSERT_EQ(many.recordCount(), 1000);
    const auto records = many.records();
    for (int i = 0; i < 1000; ++i) { // an unkeyed table keeps the order of writing
        EXPECT_EQ(records[i].value(u"codice").toString(), QString("K%1").arg(999 - i));
        EXPECT_EQ(records[i].value(u"IMPORTO").toDouble(), i * -0.25);
    }
    EXPECT_EQ(many.minimum(u"Data").toDate(), QDate(2020, 1, 1));
    EXPECT_EQ(many.maximum(u"Data").toDate(), QDate(2020, 1, 1).addDays(999));
    EXPECT_EQ(many.minimum(u"Importo").toDouble(), -249.75);
    EXPECT_EQ(many.maximum(u"Importo").toDouble(), 0.0);
    EXPECT_EQ(many.maximum(u"Codice").toString(), "K999");
    EXPECT_NO_THROW(many.check());
}

TEST(ParadoxRoundTrip, HostFormFolderAndMissingTable) {
    TempDir dir;
    writeAllTypesTable(dir.path());
    QString hostFolder = dir.path() + "/";
    hostFolder.replace('/', '\\');
    EXPECT_EQ(ParadoxTable::open(hostFolder, "tutti.DB").recordCount(), 5);
    try {
        ParadoxTable::open(dir.path(), "PNOTA.DB");
        FAIL() << "a missing table must be reported";
    } catch (const ParadoxError& e) {
        EXPECT_EQ(e.kind(), ParadoxError::Kind::Missing);
        EXPECT_TRUE(e.userMessage().startsWith("La tabella PNOTA.DB non è stata trovata"))
            << e.userMessage().toStdString();
    }
    for (const char* bad : {"../TUTTI.DB", "SUB/TUTTI.DB", "TUTTI.TXT", ""})
        EXPECT_THROW(ParadoxTable::open(dir.path(), bad), ParadoxError) << bad;
}

TEST(ParadoxRoundTrip, ValuesThatDoNotFitAreRefusedNotCut) {
    TempDir dir;
    TableWriter writer(
        dir.path(), "T.DB",
        {Field::alpha("Codice", 3), Field::shortInt("Breve"), Field::date("Data"), Field::memo("Nota", 2)},
        {});
    struct Case {
        int field;
        QVariant value;
    } cases[] = {{0, QString("ABCD")},
                 {0, QString::fromUtf8("☃")},
                 {1, 32768},
                 {1, -32768},
                 {1, QString("x")},
                 {2, QString("2024-01-01")},
                 {2, QDate(10000, 1, 1)},
                 {3, QString::fromUtf8("日本")}};
    for (const Case& c : cases) {
        try {
            writer.record().setValue(c.field, c.value);
            ADD_FAILURE() << "accepted " << c.value.toString().toStdString();
        } catch (const ParadoxError& e) {
            EXPECT_EQ(e.kind(), ParadoxError::Kind::InvalidRequest);
        }
    }
    writer.append({"A", 1});
    writer.append({"A", 2});
    writer.finish(); // unkeyed: repeated values are fine

    TableOptions keyed;
    keyed.keyFieldCount = 1;
    TableWriter twice(dir.path(), "K.DB", {Field::alpha("Codice", 3)}, keyed);
    twice.append({"A"});
    twice.append({"A"});
    EXPECT_THROW(twice.finish(), ParadoxError);
    EXPECT_FALSE(QFile::exists(dir.file("K.DB")));
}

// Negative BCD values come in two forms: ours complements all 17 bytes (0x7D for two
// decimals), other writers keep the decimal count in byte 0 (0x42) and complement the
// digits only. Both read as the same value; the writer keeps writing ours.
TEST(ParadoxRoundTrip, NegativeBcdValuesOfBothFormsRead) {
    auto bcd = [](quint8 first, quint8 fill, QByteArray tail) {
        return QByteArray(1, char(first)) + QByteArray(16 - tail.size(), char(fill)) + tail;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text; // empty: refused as damaged
    } cases[] = {
        {"positive", bcd(0x82, 0x00, QByteArray("\x12\x34", 2)), "12.34"},
        {"negative, ours", bcd(0x7D, 0xFF, QByteArray("\xED\xCB", 2)), "-12.34"},
        {"negative, decimal count kept", bcd(0x42, 0xFF, QByteArray("\xED\xCB", 2)), "-12.34"},
        {"negative below one, decimal count kept", bcd(0x42, 0xFF, QByteArray("\xFA", 1)), "-0.05"},
        {"negative, every digit used", bcd(0x42, 0xED, QByteArray("\xCB", 1)),
         "-" + QString("12").repeated(15) + ".34"},
        {"complemented zero", bcd(0x42, 0xFF, {}), "0.00"},
        {"negative, another decimal count", bcd(0x43, 0xFF, QByteArray("\xED\xCB", 2)), {}},
        {"negative, digit above 9", bcd(0x42, 0xFF, QByteArray("\x5D\xCB", 2)), {}},
    };
    TempDir dir;
    TableWriter writer(dir.path(), "B.DB", {Field::longInt("Riga"), Field::bcd("Importo", 2)}, {});
    for (int i = 0; i < int(std::size(cases)); ++i)
        writer.append({i + 1, QString("-12.34")});
    writer.finish();

    QByteArray db = readAll(dir.file("B.DB"));
    const int headerSize = word(db, 2), recordSize = word(db, 0);
    const int firstRecord = headerSize + 6; // one block
    EXPECT_EQ(db.mid(firstRecord + 4, 17), cases[1].bytes) << "our writer's form";
    for (int i = 0; i < int(std::size(cases)); ++i)
        db.replace(firstRecord + i * recordSize + 4, 17, cases[i].bytes);
    writeAll(dir.file("B.DB"), db);

    ParadoxTable table = ParadoxTable::open(dir.path(), "B.DB");
    RecordCursor cursor(table);
    for (const Case& c : cases) {
        ASSERT_TRUE(cursor.next());
        QString text;
        try {
            cursor.record().readText(1, text);
            EXPECT_EQ(text, c.text) << c.name;
            const QVariant value = cursor.record().value(1); // beyond Decimal's digits: the text
            EXPECT_EQ(value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toString()
                                                                         : value.toString(),
                      c.text)
                << c.name;
        } catch (const ParadoxError& e) {
            EXPECT_TRUE(c.text.isEmpty()) << c.name << ": " << e.what();
            EXPECT_EQ(e.kind(), ParadoxError::Kind::Damaged) << c.name;
        }
    }
}
