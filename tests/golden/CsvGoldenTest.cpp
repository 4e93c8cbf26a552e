// The CSV writer on a small sample: two files of a set, each opening with an empty line,
// a separator after every field, amounts and dates in the common format.
#include "GoldenTest.h"
#include "platform/files/CsvWriter.h"
#include "platform/files/OutputFileSet.h"
#include "support/TempDir.h"

using namespace brivalo::files;
using brivalo::golden::matchesGolden;
using brivalo::text::Decimal;

// commit is called inside the scope, and the files are compared only after the writers and the set
// have gone out of scope.
TEST(GoldenCsv, SampleSetOfTwoFiles) {
    brivalo::testing::TempDir dir;
    {
        OutputFileSet set;
        CsvWriter con(set.add(dir.path(), "20240305_CON_SAMPLE.CSV"));
        con.writeRecord({});
        // The name goes through oneLine first, so its CR LF cannot split the record. The accented
        // and non-Latin letters show how the writer encodes text.
        con.writeRecord({"RSSMRA85T10A562S", "", "O", "", "1", "X", "X",
                         oneLine(QString::fromUtf8("Società dell'Ünïcode\r\nS.r.l. di Győr")), "IT",
                         "01234560017", "0"});

        CsvWriter fat(set.add(dir.path(), "20240305_FAT_TRIM_1_SAMPLE.CSV"));
        fat.writeRecord({});
        struct Document {
            const char* kind;
            int code;
            const char* number;
            QDate date;
            const char* amount;
        } documents[] = {{"E", 101, "1/E", QDate(2017, 1, 9), "122"},
                         {"E", 102, "2", QDate(2017, 2, 28), "-109.805"},
                         {"R", 103, "FT 3", QDate(), "0.004"}};
        // The number is upper-cased with every E replaced by '_', so "1/E" becomes "1/_". The
        // third document's null QDate checks csvDate on a missing date. The amounts 122, -109.805
        // and 0.004 check csvAmount's rounding and sign.
        for (const Document& d : documents)
            fat.writeRecord({"RSSMRA85T10A562S",
                             "",
                             "",
                             "2017",
                             "O",
                             d.kind,
                             QString::number(d.code),
                             "IT01234560017",
                             "",
                             "",
                             "TD01",
                             "I",
                             csvDate(d.date),
                             QString(d.number).toUpper().replace('E', '_'),
                             csvDate(d.date),
                             csvAmount(*Decimal::parse(d.amount)),
                             "",
                             "",
                             "",
                             "",
                             "",
                             "T"});
        set.commit();
    }
    // SCOPED_TRACE names the file in any failure that matchesGolden reports.
    for (const char* name : {"20240305_CON_SAMPLE.CSV", "20240305_FAT_TRIM_1_SAMPLE.CSV"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(matchesGolden(brivalo::testing::fileBytes(dir.file(name)), QString("csv/") + name));
    }
}
