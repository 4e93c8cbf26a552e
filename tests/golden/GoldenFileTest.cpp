// The comparison itself: where a difference is reported, a missing reference, and the
// update that writes the output over the reference.
#include "GoldenFile.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::golden;

TEST(GoldenFile, ReportsTheFirstDifferingOffsetWithItsLineAndContext) {
    struct Case {
        QByteArray expected, actual;
        const char* header;
        const char* reference;
        const char* output;
    } cases[] = {
        {"riga uno\r\nriga due\r\n", "riga uno\r\nriga tre\r\n",
         "first difference at byte 15 (0xf), line 2, column 6; reference 20 bytes, output 20 bytes",
         "  reference: riga uno\\r\\nriga |due\\r\\n", "  output:    riga uno\\r\\nriga |tre\\r\\n"},
        {"ABC", "ABCD",
         "first difference at byte 3 (0x3), line 1, column 4; reference 3 bytes, output 4 bytes",
         "  reference: ABC|", "  output:    ABC|D"},
        {QByteArray("\x00\x01\xE0", 3), QByteArray("\x00\x01\xE8", 3), "first difference at byte 2 (0x2)",
         "  reference: \\x00\\x01|\\xe0", "  output:    \\x00\\x01|\\xe8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const QStringList lines = describeDifference(c.expected, c.actual).split('\n');
        // The ASSERT stops the case before lines[1] and lines[2] are indexed when the description
        // has fewer lines.
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith(c.header)) << lines[0].toStdString();
        EXPECT_EQ(lines[1], c.reference);
        EXPECT_EQ(lines[2], c.output);
    }
}

TEST(GoldenFile, AMissingReferenceFailsAndTheUpdateWritesIt) {
    brivalo::testing::TempDir dir;
    const QString reference = dir.file("area/riferimento.txt");
    // The value is saved because the steps below clear and set the variable. isNull tells an unset
    // variable from an empty one, so the old value is put back only if there was one.
    const QByteArray before = qgetenv("BRIVALO_UPDATE_GOLDEN"); // the test runs under the update too
    qunsetenv("BRIVALO_UPDATE_GOLDEN");
    Comparison c = compareWithReference("nuovo", reference);
    EXPECT_FALSE(c.matches);
    EXPECT_TRUE(c.report.contains("is missing")) << c.report.toStdString();

    qputenv("BRIVALO_UPDATE_GOLDEN", "1");
    // With updating on, a missing reference is written, its folder created, and the call counts as
    // a match whose report names the written path.
    c = compareWithReference("nuovo", reference);
    EXPECT_TRUE(c.matches);
    EXPECT_EQ(c.report, "updated " + reference);
    c = compareWithReference("nuovo", reference);
    EXPECT_TRUE(c.matches);
    EXPECT_EQ(c.report, "") << "an unchanged reference is not rewritten";
    qunsetenv("BRIVALO_UPDATE_GOLDEN");

    // With updating off again, the reference written above matches, and "diverso" differs from
    // "nuovo" at byte 0.
    EXPECT_TRUE(compareWithReference("nuovo", reference).matches);
    c = compareWithReference("diverso", reference);
    EXPECT_FALSE(c.matches);
    EXPECT_TRUE(c.report.contains("first difference at byte 0")) << c.report.toStdString();
    if (!before.isNull())
        qputenv("BRIVALO_UPDATE_GOLDEN", before);
}
