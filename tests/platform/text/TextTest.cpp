#include "platform/text/Cp1252.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "platform/text/SqlConventions.h"

#include <gtest/gtest.h>

using namespace brivalo::text;

TEST(Cp1252, RoundTripsEveryDefinedByteAndReplacesTheRest) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(fromCp1252(QByteArray("\x80\xB4\xE0", 3)), QString::fromUtf8("€´à"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("Città ☃")), QByteArray("Citt\xE0 ?"));
    EXPECT_FALSE(fitsCp1252(QString::fromUtf8("☃")));
}

TEST(Decimal, ParsesHostAndSqlTextExactly) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"1234,56", "1234.56"}, {"1234.56", "1234.56"}, {"1.234,56", "1234.56"},
                 {"-0,5", "-0.5"},       {"12", "12"},           {"0,10", "0.10"}};
    for (const auto& c : cases) {
        auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->toString(), c.expected) << c.text;
    }
    EXPECT_FALSE(Decimal::parse(""));
    EXPECT_FALSE(Decimal::parse("12a"));
}

TEST(Decimal, RoundsHalvesAwayFromZeroAndSumsExactly) {
    EXPECT_EQ(Decimal::parse("2.345")->rounded(2).toString(), "2.35");
    EXPECT_EQ(Decimal::parse("-2.345")->rounded(2).toString(), "-2.35");
    EXPECT_EQ(Decimal::parse("2.344")->rounded(2).toString(), "2.34");
    EXPECT_EQ(Decimal::parse("1499.50")->roundedToUnits(), 1500);
    EXPECT_EQ(Decimal::parse("-1499.5")->roundedToUnits(), -1500);
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += *Decimal::parse("0.1");
    EXPECT_EQ(sum, Decimal::fromInt(1));
    EXPECT_EQ(Decimal::fromDouble(1234.56).toString(), "1234.56");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_EQ((*Decimal::parse("12.5") * *Decimal::parse("0.22")).toString(), "2.750");
}

TEST(HostFormat, FormatsLikeTheHost) {
    applyHostFormat();
    EXPECT_EQ(floatToText(1234.56), "1234,56");
    EXPECT_EQ(floatToText(12.0), "12");
    EXPECT_EQ(floatToText(-0.0), "0");
    EXPECT_EQ(formatAmount(*Decimal::parse("-1234567.891")), "-1.234.567,89");
    EXPECT_EQ(dateToText(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(textToDate("5/3/24"), QDate(2024, 3, 5));
    EXPECT_EQ(textToDate("31/02/2024"), QDate());
    EXPECT_EQ(sqlDateText(QDate(2024, 3, 5)), "03/05/2024");
    EXPECT_EQ(replaceApostrophes("l'IVA"), QString::fromUtf8("l´IVA"));
}
