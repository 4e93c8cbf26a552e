// Records of the telematic formats: length, end mark, line end, upper case, the element
// areas that flow from one record into the next, and what a failure leaves on disk.
#include "platform/files/FixedWidthWriter.h"
#include "platform/files/ElementRecords.h"
#include "platform/files/FileError.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::files;
using brivalo::testing::fileBytes;
using brivalo::testing::TempDir;
using brivalo::text::Decimal;

namespace {

/// A record of `dataLength` characters: a type, a name and filler.
RecordLayout simpleLayout(int dataLength) {
    // The three widths add up to dataLength: 1 + 20 + (dataLength − 21). For simpleLayout(1797)
    // the filler runs from position 22 to 1797, which is the data length of
    // RecordFormat::telematic(1800).
    return RecordLayout(
        "semplice",
        {{1, 1, field::constant("0")}, {2, 20, field::text("NOME")}, {22, dataLength - 21, field::filler()}});
}

/// The detail record of an annual list: type, 70 elements of 8 + 16 characters, blanks.
RecordLayout detailLayout() {
    // 1 + 1680 + 116 = 1797, the data length of a telematic(1800) record. The element area holds
    // 1680 / (8 + 16) = 70 elements, the count elementsPerRecord reports.
    return RecordLayout("dettaglio", {{1, 1, field::text("TIPO")},
                                      {2, 1680, field::elements("ELEMENTI", 8, 16)},
                                      {1682, 116, field::filler()}});
}

} // namespace

// Each record is its data length (length − 3) plus three bytes, the end mark A and CR LF, so two
// records make 2 × length bytes.
TEST(FixedWidthWriter, WritesRecordsOfTheTelematicLengthsEndingWithTheMark) {
    for (int length : {1800, 1900}) {
        SCOPED_TRACE(length);
        TempDir dir;
        {
            OutputFile file(dir.path(), "prova.ecf");
            FixedWidthWriter writer(file, RecordFormat::telematic(length));
            EXPECT_EQ(writer.format().dataLength(), length - 3);
            // The expected bytes below show only ASCII letters upper-cased and each character
            // written as one byte, the same result the RecordLayout encode test gets through
            // upperCaseAscii and toFileBytes.
            writer.write(simpleLayout(length - 3), {{"NOME", QString::fromUtf8("città di Győr")}});
            writer.write(simpleLayout(length - 3), {{"NOME", "rossi"}});
            EXPECT_EQ(writer.recordCount(), 2);
            file.commit();
        }
        const QByteArray bytes = fileBytes(dir.file("prova.ecf"));
        ASSERT_EQ(bytes.size(), 2 * length);
        // The type 0, then the 20-character name field: 13 characters of the name and 7 blanks.
        EXPECT_EQ(bytes.left(21), QByteArray("0CITT\xE0 DI GYOR       "));
        EXPECT_EQ(bytes.mid(length - 3, 3), QByteArray("A\r\n"));
        // The second record starts right after the first one's CR LF, at byte offset length.
        EXPECT_EQ(bytes.mid(length, 7), QByteArray("0ROSSI "));
        EXPECT_TRUE(bytes.endsWith("   A\r\n"));
    }
}

// The format's data length is 1797 and this layout is 1796 long, so write refuses it before
// anything reaches the file. The detail names the wrong length.
TEST(FixedWidthWriter, ALayoutOfAnotherLengthIsNeverWritten) {
    TempDir dir;
    OutputFile file(dir.path(), "prova.ecf");
    FixedWidthWriter writer(file, RecordFormat::telematic(1800));
    try {
        writer.write(simpleLayout(1796), {{"NOME", "x"}});
        FAIL() << "a short record was written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::InvalidLayout);
        EXPECT_TRUE(e.detail().contains("1796")) << e.detail().toStdString();
    }
    EXPECT_EQ(file.size(), 0);
}

// A file already under the final name must stay unchanged when writing fails after some records,
// and no temporary may stay beside it.
TEST(FixedWidthWriter, AFailureHalfWayLeavesTheFileThatWasThere) {
    TempDir dir;
    QFile old(dir.file("prova.ecf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("versione precedente");
    old.close();
    const RecordLayout amounts("importi", {{1, 10, field::amount("IMPORTO")}, {11, 1787, field::filler()}});
    try {
        OutputFile file(dir.path(), "prova.ecf");
        FixedWidthWriter writer(file, RecordFormat::telematic(1800));
        writer.write(amounts, {{"IMPORTO", 5}});
        // The amount has 11 digits before the decimal point, more than the 10 characters of
        // IMPORTO. The second write throws, commit is never reached, and the OutputFile is
        // destroyed uncommitted.
        writer.write(amounts, {{"IMPORTO", QVariant::fromValue(*Decimal::parse("99999999999.99"))}});
        file.commit();
        FAIL() << "the amount was cut";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::ValueDoesNotFit);
        EXPECT_TRUE(e.userMessage().contains("IMPORTO"));
    }
    EXPECT_EQ(fileBytes(dir.file("prova.ecf")), "versione precedente");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"prova.ecf"});
}

// With 70 elements one full record is written by endRecord. With 71, the 71st element opens a
// second record.
TEST(ElementRecords, SeventyElementsFillOneRecordAndTheSeventyFirstStartsTheNext) {
    for (int count : {70, 71}) {
        SCOPED_TRACE(count);
        TempDir dir;
        {
            OutputFile file(dir.path(), "elenco.ecf");
            FixedWidthWriter writer(file, RecordFormat::telematic(1800));
            const RecordLayout layout = detailLayout();
            // The lambda gives the fields outside the element area for each record. Its int is the
            // record number, as the MODULO test shows; here TIPO is always 1.
            ElementRecords elements(writer, layout, [](int) { return FieldValues{{"TIPO", "1"}}; });
            EXPECT_EQ(elements.elementsPerRecord(), 70);
            for (int i = 1; i <= count; ++i)
                elements.add("CL001001", field::text("PROGRESSIVO").right(), QString::number(i));
            elements.endRecord();
            EXPECT_EQ(elements.recordsWritten(), count == 70 ? 1 : 2);
            file.commit();
        }
        const QByteArray bytes = fileBytes(dir.file("elenco.ecf"));
        ASSERT_EQ(bytes.size(), (count == 70 ? 1 : 2) * 1800);
        // Offset 1 skips the one-byte TIPO field. The 70th element starts at 1 + 69 × 24 = 1657,
        // and offset 1681 is the 116-character filler.
        EXPECT_EQ(bytes.mid(1, 24), QByteArray("CL001001               1"));
        EXPECT_EQ(bytes.mid(1 + 69 * 24, 24), QByteArray("CL001001              70"));
        EXPECT_EQ(bytes.mid(1681, 116), QByteArray(116, ' '));
        if (count == 71) {
            // The second record again starts with TIPO 1. Its 69 unused slots, 69 × 24 = 1656
            // characters, are blank.
            EXPECT_EQ(bytes.mid(1800, 25), QByteArray("1CL001001              71"));
            EXPECT_EQ(bytes.mid(1825, 1656), QByteArray(1656, ' '));
        }
    }
}

TEST(ElementRecords, RecordsEndedByTheCallerCarryTheirOwnNumbers) {
    TempDir dir;
    OutputFile file(dir.path(), "poli.nsp");
    FixedWidthWriter writer(file, RecordFormat::telematic(1900));
    // 1 + 8 + 1800 + 88 = 1897 = 1900 − 3, an element area of 1800 / 24 = 75 elements.
    const RecordLayout layout("C", {{1, 1, field::constant("C")},
                                    {2, 8, field::number("MODULO").zeros()},
                                    {10, 1800, field::elements("ELEMENTI", 8, 16)},
                                    {1810, 88, field::filler()}});
    // n counts only records actually written, so the two records get MODULO 1 and 2, in 8 digits
    // with leading zeros.
    ElementRecords records(writer, layout, [](int n) { return FieldValues{{"MODULO", n}}; });
    records.add("FA001001", field::text("PI"), "01234560017");
    // 1000 right-aligned in 16 gives 12 blanks and 1000. The text before it is left-aligned: 11
    // characters and 5 blanks, making 57 = 1 + 8 + 2 × 24 bytes.
    records.add("FA001007", field::amount("IMPONIBILE").truncated().right(), 1000);
    records.endRecord();
    records.endRecord(); // nothing pending: no empty record
    records.add("FA001001", field::text("PI"), "98765432109");
    records.endRecord();
    file.commit();
    const QByteArray bytes = fileBytes(file.path());
    ASSERT_EQ(bytes.size(), 2 * 1900);
    EXPECT_EQ(bytes.left(57), QByteArray("C00000001FA00100101234560017     FA001007            1000"));
    EXPECT_EQ(bytes.mid(1900, 9), QByteArray("C00000002"));
}

// A code must be exactly 8 characters and a value must fit its 16. A failed add leaves nothing
// pending.
TEST(ElementRecords, CodesOfTheWrongWidthAndValuesTooWideAreErrors) {
    TempDir dir;
    OutputFile file(dir.path(), "elenco.ecf");
    FixedWidthWriter writer(file, RecordFormat::telematic(1800));
    const RecordLayout layout = detailLayout();
    ElementRecords elements(writer, layout, [](int) { return FieldValues{{"TIPO", "1"}}; });
    EXPECT_THROW(elements.add("CL0010", field::text("X"), "1"), FileError);
    try {
        elements.add("CL004001", field::amount("IMPONIBILESOGGIMPOSTA"),
                     QVariant::fromValue(*Decimal::parse("12345678901234567")));
        FAIL() << "the amount was cut";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::ValueDoesNotFit);
        // The message names the element code together with the field name.
        EXPECT_TRUE(e.userMessage().contains("CL004001 IMPONIBILESOGGIMPOSTA"))
            << e.userMessage().toStdString();
    }
    EXPECT_EQ(elements.pendingElements(), 0);
    const RecordLayout plain = simpleLayout(1797);
    // simpleLayout has no element area, so ElementRecords cannot be built on it.
    EXPECT_THROW(ElementRecords(writer, plain), FileError);
}

namespace {

/// A row of the comparison below: its texts and numbers by element index.
struct SampleRow {
    QString texts[2];
    qint64 numbers[4];
    // Table index 1 maps to texts[0] and index 2 to texts[1].
    QStringView text(size_t i) const { return texts[i - 1]; }
    // Table index 0 maps to numbers[0], and indexes 3, 4 and 5 map to numbers[1], [2] and [3].
    // Indexes 1 and 2 belong to the texts.
    qint64 number(size_t i) const { return i == 0 ? numbers[0] : numbers[i - 2]; }
};

} // namespace

// addRow takes a mask with bit i set when table[i] is present, and a row read through text(i) and
// number(i). The same rows are written both ways and the files must match byte for byte.
TEST(ElementRecords, RowsPlacedInOnePassGiveTheBytesOfElementsAddedOneByOne) {
    // Rows of up to six elements crossing record ends, with texts to fold or blank, numbers
    // padded with zeros, wide and negative numbers: every byte as the general path writes it.
    const std::vector<ElementField> table = {{"CL001001", field::number("PROGRESSIVO")},
                                             {"CL002001", field::text("CODICEFISCALE").mustFit()},
                                             {"CL003001", field::text("NOME")},
                                             {"CL004001", field::amount("IMPONIBILE")},
                                             {"CL004002", field::amount("IMPOSTA").zeros()},
                                             {"cl005001", field::amount("ESENTE")}};
    const QString texts[] = {"RSSMRA85T10A562S",
                             "01234560017",
                             QString::fromUtf8("Società Niccolò"),
                             QString("tab\there"),
                             "",
                             QString::fromUtf8("ŁÓDŹ e ș"),
                             "x"};
    const qint64 numbers[] = {0, 7, -1234, 99999999, 100000000, -100000000, 123456789012345, 42};
    std::vector<std::pair<quint32, SampleRow>> rows;
    for (int i = 0; i < 120; ++i) {
        // Every third row has all six bits. For i = 1, (37 + 11) % 64 = 48 sets bits 4 and 5 only.
        // For i = 2, 85 % 64 = 21 sets bits 0, 2 and 4.
        const quint32 present = quint32(i * 37 + 11) % 64 | (i % 3 == 0 ? 63u : 0u);
        rows.push_back(
            {present, SampleRow{{texts[i % 7], texts[(i + 3) % 7]},
                                {i + 1, numbers[i % 8], numbers[(i + 5) % 8], numbers[(i + 2) % 8]}}});
    }
    auto write = [&](bool inOnePass) {
        TempDir dir;
        OutputFile file(dir.path(), "elenco.ecf");
        FixedWidthWriter writer(file, RecordFormat::telematic(1800));
        ElementRecords records(writer, detailLayout(), table, [](int) { return FieldValues{{"TIPO", "1"}}; });
        for (const auto& [present, row] : rows) {
            if (inOnePass) {
                records.addRow(present, row);
                continue;
            }
            // The general path: one add per present element in table order, with text values for
            // indexes 1 and 2 and numbers for the rest.
            for (size_t i = 0; i < table.size(); ++i)
                if (present & (1u << i))
                    records.add(table[i], i == 1 || i == 2 ? QVariant(row.text(i).toString())
                                                           : QVariant(row.number(i)));
        }
        records.endRecord();
        file.commit();
        return fileBytes(file.path());
    };
    const QByteArray oneByOne = write(false);
    // More than three records of 1800 bytes, so the rows cross at least three record ends.
    ASSERT_GT(oneByOne.size(), 3 * 1800);
    EXPECT_EQ(write(true), oneByOne);
}

// While an ElementRecords has elements pending, the writer refuses any other record. Elements
// still pending when it is destroyed are not written and are not counted by recordCount.
TEST(ElementRecords, ARecordBeingFilledBlocksOtherRecordsAndIsDroppedWhenLeft) {
    TempDir dir;
    OutputFile file(dir.path(), "elenco.ecf");
    FixedWidthWriter writer(file, RecordFormat::telematic(1800));
    const RecordLayout plain = simpleLayout(1797);
    {
        ElementRecords records(writer, detailLayout(), [](int) { return FieldValues{{"TIPO", "1"}}; });
        records.add("CL001001", field::number("PROGRESSIVO"), 1);
        // Its bytes are being built at the end of the file: another record cannot go there.
        EXPECT_THROW(writer.write(plain, {{"NOME", "a"}}), FileError);
        records.endRecord();
        // After endRecord the writer takes other records again, and this one lands second as 0B.
        writer.write(plain, {{"NOME", "b"}});
        records.add("CL001001", field::number("PROGRESSIVO"), 2);
    } // left without endRecord(): its record is dropped
    writer.write(plain, {{"NOME", "c"}});
    file.commit();
    const QByteArray bytes = fileBytes(file.path());
    ASSERT_EQ(bytes.size(), 3 * 1800);
    EXPECT_EQ(bytes.left(25), QByteArray("1CL001001               1"));
    EXPECT_EQ(bytes.mid(1800, 2), QByteArray("0B"));
    EXPECT_EQ(bytes.mid(3600, 2), QByteArray("0C"));
    EXPECT_EQ(writer.recordCount(), 3);
}
