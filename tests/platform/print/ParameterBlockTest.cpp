// The grid's parameter block for the print module: exactly the documented text when the
// SQL has no markers, the markers' values after it, and reading it back.

#include "platform/print/ParameterBlock.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace brivalo;
using print::ParameterBlock;

TEST(ParameterBlockTest, WithoutMarkersTheBlockIsTheDocumentedText) {
    ParameterBlock block;
    block.sql = "SELECT *\nFROM CLIENTI\nORDER BY CLIENTI.CODICE";
    block.reportPath = "C:\\Tolvena\\report\\StKVRGrid_20240102030405006.LST";
    block.title = "Stampa CLIENTI";
    EXPECT_EQ(block.toText(),
              "<KVRForm><SQLStampa>SELECT *\nFROM CLIENTI\nORDER BY CLIENTI.CODICE</SQLStampa>"
              "<NomeReport>C:\\Tolvena\\report\\StKVRGrid_20240102030405006.LST</NomeReport>"
              "<TitoloStampa>Stampa CLIENTI</TitoloStampa>"
              "<AnteprimaDiretta>1</AnteprimaDiretta></KVRForm>");
    block.mode = ParameterBlock::Mode::Designer;
    EXPECT_TRUE(block.toText().endsWith("<TitoloStampa>Stampa CLIENTI</TitoloStampa>"
                                        "<EditaReportDiretto>1</EditaReportDiretto></KVRForm>"));
}

TEST(ParameterBlockTest, TheValuesOfTheMarkersComeBackWithTheirTypes) {
    ParameterBlock block;
    block.sql = "SELECT * FROM PNOTA\nWHERE(DATAREGISTRAZIONE >= ?)AND(DATAREGISTRAZIONE < ?)\nAND (X <> ?)";
    block.reportPath = "R.LST";
    block.title = "Stampa PNOTA";
    block.sqlParameters = {QString("A<B> & \"C\"</P>"),
                           QVariant::fromValue(*text::Decimal::parse("-12,50")),
                           QDate(2024, 2, 29),
                           QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15, 16)),
                           qlonglong(42),
                           QVariant()};
    const auto read = ParameterBlock::parse(block.toText());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->sql, block.sql);
    EXPECT_EQ(read->reportPath, "R.LST");
    EXPECT_EQ(read->title, "Stampa PNOTA");
    EXPECT_EQ(read->mode, ParameterBlock::Mode::Preview);
    ASSERT_EQ(read->sqlParameters.size(), 6);
    EXPECT_EQ(read->sqlParameters[0].toString(), "A<B> & \"C\"</P>");
    EXPECT_EQ(read->sqlParameters[1].value<text::Decimal>(), *text::Decimal::parse("-12.5"));
    EXPECT_EQ(read->sqlParameters[2].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(read->sqlParameters[3].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15, 16)));
    EXPECT_EQ(read->sqlParameters[4].toLongLong(), 42);
    EXPECT_FALSE(read->sqlParameters[5].isValid());
}

TEST(ParameterBlockTest, TextsThatAreNotBlocksAreRefused) {
    for (const char* text :
         {"", "<KVRForm></KVRForm>",
          "<KVRForm><SQLStampa>S</SQLStampa><NomeReport>R</NomeReport>"
          "<TitoloStampa>T</TitoloStampa></KVRForm>",
          "<KVRForm><SQLStampa>S</SQLStampa><NomeReport>R</NomeReport><TitoloStampa>T"
          "</TitoloStampa><AnteprimaDiretta>1</AnteprimaDiretta><ParametriSQL><P tipo=\"data\">"
          "ieri</P></ParametriSQL></KVRForm>"})
        EXPECT_FALSE(ParameterBlock::parse(text).has_value()) << text;
}
