// A Paradox table written by our writer, compared byte for byte with the reference files;
// and the reference .DB read byte by byte against the public description of the format,
// without the codec that the reader and the writer share, so that a misreading of the
// format common to both cannot pass unseen.
#include "GoldenTest.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableWriter.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>

using namespace brivalo::paradox;
using brivalo::golden::matchesGolden;
using brivalo::golden::referencePath;
using brivalo::testing::fileBytes;

namespace {

const QStringList kFiles{"GOLDEN.DB", "GOLDEN.MB", "GOLDEN.PX", "GOLDEN.X03", "GOLDEN.Y03"};
const QString kLongMemo =
    QString::fromUtf8("Nota oltre il leader del record, con accenti àèìòù e l´apostrofo. ").repeated(3);

/// Keyed on Codice, secondary index on Data, a memo that spills into the .MB; rows given
/// out of key order, one with every field but the key empty.
void writeGoldenTable(const QString& folder) {
    TableOptions options;
    options.keyFieldCount = 1;
    options.secondaryIndexes = {"Data"};
    options.blockSize = 1024;
    TableWriter writer(folder, "GOLDEN.DB",
                       {Field::alpha("Codice", 8), Field::alpha("Descrizione", 30), Field::date("Data"),
                        Field::currency("Importo"), Field::shortInt("Quantita"), Field::memo("Nota", 10)},
                       options);
    writer.append({"A003"});
    writer.append({"A001", QString::fromUtf8("Città è €"), QDate(2024, 3, 5), -1234.56, 7, QString("breve")});
    writer.append({"A004", "l'IVA", QDate(2024, 2, 29), 0.01, 0, QVariant()});
    writer.append({"A002", "Seconda", QDate(1999, 12, 31), 99.5, -3, kLongMemo});
    writer.finish();
}

int word(const QByteArray& b, int offset) {
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

qint32 longint(const QByteArray& b, int offset) {
    return qFromLittleEndian<qint32>(b.constData() + offset);
}

/// A date as the format stores it: days since 1 January of year 1 (that day is 1),
/// big-endian with the sign bit set for positive values.
QByteArray storedDate(int year, int month, int day) {
    const qint64 days = QDate(year, month, day).toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(quint32(days) | 0x80000000u, b.data());
    return b;
}

/// A money value: a big-endian double, the sign bit flipped when positive, every bit
/// complemented when negative.
QByteArray storedMoney(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = value < 0 ? ~bits : bits ^ 0x8000000000000000ull;
    QByteArray b(8, '\0');
    qToBigEndian<quint64>(bits, b.data());
    return b;
}

QByteArray storedShort(qint16 value) {
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(value) ^ 0x8000u, b.data());
    return b;
}

QByteArray alpha(const QByteArray& cp1252, int length) {
    return cp1252 + QByteArray(length - cp1252.size(), '\0');
}

} // namespace

TEST(GoldenParadox, TableWrittenByOurWriter) {
    brivalo::testing::TempDir dir;
    writeGoldenTable(dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), kFiles);
    for (const QString& name : kFiles) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(matchesGolden(fileBytes(dir.file(name)), "paradox/" + name));
    }
}

TEST(GoldenParadox, ReferenceBytesFollowThePublicDescriptionOfTheFormat) {
    const QByteArray db = fileBytes(referencePath("paradox/GOLDEN.DB"));
    ASSERT_GT(db.size(), 0x78);
    const int recordSize = 8 + 30 + 4 + 8 + 2 + (10 + 10);
    EXPECT_EQ(word(db, 0x00), recordSize);
    const int headerSize = word(db, 0x02);
    EXPECT_EQ(db[0x04], 0) << "file type: keyed data file";
    EXPECT_EQ(db[0x05], 1) << "block size in KiB";
    EXPECT_EQ(longint(db, 0x06), 4) << "records";
    EXPECT_EQ(word(db, 0x0E), 1) << "first data block";
    EXPECT_EQ(word(db, 0x10), 1) << "last data block";
    EXPECT_EQ(word(db, 0x21), 6) << "fields";
    EXPECT_EQ(word(db, 0x23), 1) << "key fields";
    // Field types and sizes follow the fixed part and the data-file part of the header.
    const QByteArray types("\x01\x08\x01\x1E\x02\x04\x05\x08\x03\x02\x0C\x14", 12);
    EXPECT_EQ(db.mid(0x78, 12), types);
    EXPECT_TRUE(
        db.left(headerSize).contains(QByteArray("Codice\0Descrizione\0Data\0Importo\0Quantita\0Nota\0", 46)));

    // The one data block: next and previous block, then the bytes of records 2..n, then
    // the records in key order.
    ASSERT_GE(db.size(), headerSize + 1024);
    const QByteArray block = db.mid(headerSize, 1024);
    EXPECT_EQ(word(block, 0), 0);
    EXPECT_EQ(word(block, 2), 0);
    EXPECT_EQ(word(block, 4), 3 * recordSize);
    auto record = [&](int n) { return block.mid(6 + n * recordSize, recordSize); };
    const QByteArray a001 = record(0);
    EXPECT_EQ(a001.left(8), alpha("A001", 8));
    EXPECT_EQ(a001.mid(8, 30), alpha("Citt\xE0 \xE8 \x80", 30));
    EXPECT_EQ(a001.mid(38, 4), storedDate(2024, 3, 5));
    EXPECT_EQ(a001.mid(42, 8), storedMoney(-1234.56));
    EXPECT_EQ(a001.mid(50, 2), storedShort(7));
    EXPECT_EQ(a001.mid(52, 5), QByteArray("breve")) << "a short memo stays in the record's leader";
    const QByteArray a002 = record(1);
    EXPECT_EQ(a002.left(8), alpha("A002", 8));
    EXPECT_EQ(a002.mid(38, 4), storedDate(1999, 12, 31));
    EXPECT_EQ(a002.mid(42, 8), storedMoney(99.5));
    EXPECT_EQ(a002.mid(50, 2), storedShort(-3));
    EXPECT_EQ(record(2).left(8), alpha("A003", 8));
    EXPECT_EQ(record(2).mid(8), QByteArray(recordSize - 8, '\0')) << "empty values are zero bytes";
    const QByteArray a004 = record(3);
    EXPECT_EQ(a004.mid(8, 30), alpha("l'IVA", 30));
    EXPECT_EQ(a004.mid(38, 4), storedDate(2024, 2, 29));
    EXPECT_EQ(a004.mid(42, 8), storedMoney(0.01));
    EXPECT_EQ(a004.mid(50, 2), storedShort(0));
    EXPECT_TRUE(fileBytes(referencePath("paradox/GOLDEN.MB")).contains("Nota oltre il leader del record"));

    // Our reader on the reference files gives back what was written.
    brivalo::testing::TempDir dir;
    for (const QString& name : kFiles)
        ASSERT_TRUE(QFile::copy(referencePath("paradox/" + name), dir.file(name)));
    const ParadoxTable table = ParadoxTable::open(dir.path(), "GOLDEN.DB");
    table.check();
    const QList<Record> rows = table.records();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(1).toString(), QString::fromUtf8("Città è €"));
    EXPECT_EQ(rows[1].value(5).toString(), kLongMemo);
    EXPECT_EQ(rows[3].value(3).toDouble(), 0.01);
    QStringList byDate;
    for (const Record& r : table.secondaryRange("Data", QVariant(), QVariant()))
        byDate << r.value(0).toString();
    EXPECT_EQ(byDate, (QStringList{"A003", "A002", "A004", "A001"})); // the empty date first
}
