// Periods, years and the file names the window proposes.

#include "spesometro_2017/Period.h"
#include "spesometro_2017/ExportFileNames.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;

// The cases show 31–34 as quarters, 61–62 as half-years and 101–112 as months, each ending on its
// last calendar day. February follows the leap rules, with 2000 a leap year and 1900 not. Years 1
// and 9999 are the accepted bounds. An unknown code, or a year outside 1–9999, gives an empty
// result.
TEST(PeriodTest, PeriodsRunFromTheFirstDayOfTheirFirstMonthToTheLastOfTheirLast) {
    const struct {
        int code;
        int year;
        QDate first, last;
    } cases[] = {
        {31, 2024, {2024, 1, 1}, {2024, 3, 31}},    {32, 2024, {2024, 4, 1}, {2024, 6, 30}},
        {33, 2024, {2024, 7, 1}, {2024, 9, 30}},    {34, 2024, {2024, 10, 1}, {2024, 12, 31}},
        {61, 2024, {2024, 1, 1}, {2024, 6, 30}},    {62, 2024, {2024, 7, 1}, {2024, 12, 31}},
        {101, 2024, {2024, 1, 1}, {2024, 1, 31}},   {102, 2024, {2024, 2, 1}, {2024, 2, 29}},
        {102, 2023, {2023, 2, 1}, {2023, 2, 28}},   {102, 2000, {2000, 2, 1}, {2000, 2, 29}},
        {102, 1900, {1900, 2, 1}, {1900, 2, 28}},   {104, 2017, {2017, 4, 1}, {2017, 4, 30}},
        {112, 2017, {2017, 12, 1}, {2017, 12, 31}}, {31, 1, {1, 1, 1}, {1, 3, 31}},
        {34, 9999, {9999, 10, 1}, {9999, 12, 31}},
    };
    for (const auto& c : cases) {
        const auto days = Periods::DeterminaPeriodo(c.code, c.year);
        ASSERT_TRUE(days) << c.code << " " << c.year;
        EXPECT_EQ(days->first, c.first) << c.code << " " << c.year;
        EXPECT_EQ(days->last, c.last) << c.code << " " << c.year;
    }
    EXPECT_FALSE(Periods::DeterminaPeriodo(35, 2024));
    EXPECT_FALSE(Periods::DeterminaPeriodo(31, 0));
    EXPECT_FALSE(Periods::DeterminaPeriodo(31, 10000));
}

// The Spesometro list holds the four quarters and then two half-years. The Esterometro list holds
// the twelve months and then the four quarters. Each entry pairs its shown text with a code and
// the token used in file names.
TEST(PeriodTest, EachModeHasItsListCodesAndTokens) {
    EXPECT_EQ(Periods::texts(ExportMode::Spesometro),
              QStringList({"Trim. 1", "Trim. 2", "Trim. 3", "Trim. 4", "Sem. 1", "Sem. 2"}));
    const QStringList esterometro = Periods::texts(ExportMode::Esterometro);
    ASSERT_EQ(esterometro.size(), 16);
    EXPECT_EQ(esterometro.mid(0, 3), QStringList({"01 GEN", "02 FEB", "03 MAR"}));
    EXPECT_EQ(esterometro[11], "12 DIC");
    EXPECT_EQ(esterometro.mid(12), QStringList({"Trim. 1", "Trim. 2", "Trim. 3", "Trim. 4"}));

    const auto& months = Periods::entries(ExportMode::Esterometro);
    EXPECT_EQ(months[4].code, 105);
    EXPECT_EQ(months[4].token, "05MAG");
    EXPECT_EQ(months[8].token, "09SET");
    EXPECT_EQ(months[15].code, 34);
    EXPECT_EQ(months[15].token, "TRIM_4");
    const auto& spesometro = Periods::entries(ExportMode::Spesometro);
    EXPECT_EQ(spesometro[4].code, 61);
    EXPECT_EQ(spesometro[5].token, "SEM_2");
}

// parseYear trims surrounding blanks and accepts only whole numbers from 1 to 9999. A sign, a
// decimal point or a letter is refused.
TEST(PeriodTest, YearsAreWholeNumbersThatFormADate) {
    EXPECT_EQ(parseYear("2024"), 2024);
    EXPECT_EQ(parseYear(" 2017 "), 2017);
    for (const char* refused : {"", "20a4", "0", "-2024", "10000", "2024.5"})
        EXPECT_FALSE(parseYear(refused)) << refused;
}

// nameStem turns blanks and dots into underscores. Each name is the date as yyyyMMdd, the kind,
// the period token where the kind has one, the stem, and ".CSV". An empty period token makes a
// period-based name come out empty.
TEST(ExportFileNamesTest, NamesCarryDateKindPeriodAndStem) {
    const QDate today(2024, 1, 31);
    const QString stem = ExportFileNames::nameStem("ROSSI COSTRUZIONI S.R.L.");
    EXPECT_EQ(stem, "ROSSI_COSTRUZIONI_S_R_L_");
    EXPECT_EQ(ExportFileNames::cfCon(today, stem), "20240131_CON_ROSSI_COSTRUZIONI_S_R_L_.CSV");
    EXPECT_EQ(ExportFileNames::cfCliFor(today, "TRIM_1", "X"), "20240131_CLIFOR_TRIM_1_X.CSV");
    EXPECT_EQ(ExportFileNames::cfFat(today, "05MAG", "X"), "20240131_FAT_05MAG_X.CSV");
    EXPECT_EQ(ExportFileNames::cfFatRiep(today, "SEM_2", "X"), "20240131_FATRIEP_SEM_2_X.CSV");
    EXPECT_EQ(ExportFileNames::cfFat(today, "", "X"), ""); // no period chosen
}
