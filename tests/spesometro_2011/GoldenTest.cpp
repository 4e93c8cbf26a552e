// The consolidation log "Log\ConsolidamentiSpesometro.txt" and the art. 21 file of a small
// company, byte for byte: residents above and below the threshold, a customer known by
// fiscal code only, a credit note, a group, the fuel cards, quadro BL subjects, a
// counterpart declared twice and one that cannot be classified. The time of the run is
// fixed by the fixture.
#include "GoldenTest.h"
#include "SpesometroFixture.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro_2011;
using namespace brivalo::spesometro_2011::testing;
using brivalo::golden::matchesGolden;

namespace {

void smallCompany(SpesometroFixture& f) {
    f.customer({"C1", "01234560017", "RSSMRA85T10A562S"});
    f.customer({"C2", {}, "BNCLCU80A41H501X"});
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.customer({"C5", {}, {}, "ITALIA", "SM", "SM777"});
    f.customer({"C6", {}, {}, "FRANCIA", {}, "FR12"});
    f.supplier({"F1", "09876540015"});
    f.supplier({"F2", {}, {}, "SVIZZERA", "CH", "CHE-105"});
    f.supplier({"F7", {}, {}, {}, "SC"});
    f.add({"1", QDate(2024, 1, 15), "C1", {}, dec("3000.00"), dec("660")});
    f.add({"2", QDate(2024, 2, 15), "C1", {}, dec("3000.01"), dec("660")});
    f.add({"3", QDate(2024, 3, 15), "C2", {}, dec("1000.60"), dec("220.13")});
    f.add({"4", QDate(2024, 3, 20), "C2", {}, dec("3500.60"), dec("770.13")});
    f.add({"5", QDate(2024, 4, 10), "C1", {}, dec("1200"), dec("264"), true, {}, "NC"});
    f.add({"6", QDate(2024, 5, 10), {}, "F1", dec("12000"), dec("2640"), false, {}, "FA", "A"});
    f.add({"7", QDate(2024, 6, 10), {}, "F1", dec("1500"), dec("330"), false, {}, "FA", "A"});
    f.add({"8", QDate(2024, 6, 12), {}, "F1", dec("1500"), dec("330"), false, {}, "FA", "A"});
    f.add({"9", QDate(2024, 7, 1), "C3", {}, dec("8000"), dec("0")});
    f.add({"10", QDate(2024, 7, 2), {}, "F2", dec("4100"), dec("0"), false, {}, "FA", "A"});
    f.add({"11", QDate(2024, 8, 1), {}, "F7", dec("1700"), dec("374"), false, {}, "SC", "A"});
    f.add({"12", QDate(2024, 9, 1), {}, "F7", dec("1900"), dec("418"), false, {}, "SC", "A"});
    f.add({"13", QDate(2024, 10, 1), "C5", {}, dec("5000"), dec("0")});
    f.add({"14", QDate(2024, 10, 2), "C6", {}, dec("5000"), dec("0")});
    f.add({"15", QDate(2024, 3, 30), "C1", {}, dec("9000"), dec("1980")});
}

} // namespace

TEST(Spe2011Golden, ConsolidationLogAndArt21FileOfASmallCompany) {
    SpesometroFixture f;
    smallCompany(f);
    // The instalments of supplier F1 and the fuel cards are grouped by hand.
    const QVariantMap instalment{{"TIPODOC", "F"},
                                 {"NRGRUPPO", 1},
                                 {"NOMEGRUPPO", "FOR F1 2024"},
                                 {"CODREGRIFGRUPPO", "8"},
                                 {"CODICEFORNITORE", "F1"},
                                 {"MODALITAPAGAMENTO", "2"},
                                 {"PIFORNITORE", "09876540015"},
                                 {"NONRESIDENTE_BL", "0"}};
    for (const char* code : {"7", "8"}) {
        QVariantMap row = instalment;
        row["CODICEREGISTRAZIONE"] = code;
        f.speinfo(row);
    }
    const QVariantMap fuel{{"TIPODOC", "F"},
                           {"NRGRUPPO", 2},
                           {"NOMEGRUPPO", "FOR NOCFPI 2024"},
                           {"CODREGRIFGRUPPO", "12"},
                           {"MODALITAPAGAMENTO", "3"},
                           {"CFFORNITORE", "NO PI CF"},
                           {"NONRESIDENTE_BL", "0"}};
    for (const char* code : {"11", "12"}) {
        QVariantMap row = fuel;
        row["CODICEREGISTRAZIONE"] = code;
        f.speinfo(row);
    }
    // A credit note linked to the invoice it reduces.
    f.speinfo({{"TIPODOC", "N"}, {"CODICEREGISTRAZIONE", "5"}, {"NCSCALCODICEREGISTRAZIONE", "15"}});

    const ConsolidationOutcome consolidated = f.consolidate("2024");
    ASSERT_TRUE(consolidated.committed);
    EXPECT_TRUE(matchesGolden(brivalo::testing::fileBytes(f.logPath()),
                              "spesometro_2011/ConsolidamentiSpesometro.txt"));

    ASSERT_TRUE(f.art21().Esporta("2024").written);
    const QByteArray file = brivalo::testing::fileBytes(f.exportFolder() + "/01234560017_ART21.ecf");
    ASSERT_EQ(file.size() % 1800, 0);
    for (qsizetype at = 0; at < file.size(); at += 1800)
        EXPECT_EQ(file.mid(at + 1797, 3), "A\r\n") << "record at " << at;
    EXPECT_TRUE(matchesGolden(file, "spesometro_2011/01234560017_ART21.ecf"));
}
