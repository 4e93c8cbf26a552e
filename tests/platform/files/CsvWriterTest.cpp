// The common format of the separated-values files: Windows-1252, CR LF, a separator after
// every field, no quoting, and records that a value could break refused.
#include "platform/files/CsvWriter.h"
#include "platform/files/FileError.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::files;
using brivalo::testing::fileBytes;
using brivalo::testing::TempDir;
using brivalo::text::Decimal;

namespace {} // namespace

TEST(CsvWriter, EveryFieldIsFollowedByTheSeparator) {
    TempDir dir;
    {
        OutputFile file(dir.path(), "CON.CSV");
        CsvWriter csv(file);
        csv.writeRecord({});
        csv.writeRecord({"RSSMRA85T10A562S", "", "O", QString::fromUtf8("Città ő"), ""});
        EXPECT_EQ(csv.lineCount(), 2);
        file.commit();
    }
    EXPECT_EQ(fileBytes(dir.file("CON.CSV")), QByteArray("\r\nRSSMRA85T10A562S;;O;Citt\xE0 o;;\r\n"));

    {
        OutputFile file(dir.path(), "TAB.TXT");
        CsvWriter tab(file, QChar('\t'));
        tab.writeRecord({"a;b", "c"}); // only the file's own separator matters
        file.commit();
    }
    EXPECT_EQ(fileBytes(dir.file("TAB.TXT")), QByteArray("a;b\tc\t\r\n"));
}

TEST(CsvWriter, ValuesThatWouldShiftOrSplitTheRecordAreRefused) {
    TempDir dir;
    OutputFile file(dir.path(), "CLIFOR.CSV");
    CsvWriter csv(file);
    csv.writeRecord({});
    struct Case {
        const char* value;
        const char* why;
    } cases[] = {{"Rossi; Bianchi", "contiene il separatore \";\""},
                 {"Rossi\r\nBianchi", "contiene un a capo"},
                 {"Rossi\nBianchi", "contiene un a capo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            csv.writeRecord({"A", c.value});
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_EQ(e.kind(), FileError::Kind::InvalidValue);
            EXPECT_TRUE(e.userMessage().contains("campo 2 della riga 2")) << e.userMessage().toStdString();
            EXPECT_TRUE(e.userMessage().contains(QString::fromUtf8(c.why)));
        }
    }
    EXPECT_EQ(csv.lineCount(), 1);
    EXPECT_EQ(file.size(), 2);
}

TEST(CsvWriter, AmountsDatesAndNamesInTheCommonFormat) {
    struct Case {
        const char* amount;
        const char* expected;
    } cases[] = {{"122", "122.00"},  {"109.8", "109.80"},           {"-0.005", "-0.01"}, {"0.004", "0.00"},
                 {"-0.004", "0.00"}, {"1234567.891", "1234567.89"}, {"0.5", "0.50"},     {"22.000", "22.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(csvAmount(*Decimal::parse(c.amount)), c.expected) << c.amount;
    EXPECT_EQ(csvDate(QDate(2017, 1, 9)), "09/01/2017");
    EXPECT_EQ(csvDate(QDate()), "");
    EXPECT_EQ(oneLine("Rossi\r\nS.r.l.\rsede\nMilano"), "Rossi S.r.l. sede Milano");
    EXPECT_EQ(oneLine("a\n\rb"), "a  b");
}
