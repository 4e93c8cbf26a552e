// The consolidation of a year on a real archive: which registrations and groups become rows
// of ELRESFATT and ELESTFATT_BL, with what amounts, and what stops or refuses a run.
#include "SpesometroFixture.h"
#include "platform/firebird/Statement.h"
#include "runs/ArchiveRunLock.h"
#include "runs/RunError.h"
#include "runs/RunGuard.h"
#include "spesometro_2011/StoredValues.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro_2011;
using namespace brivalo::spesometro_2011::testing;

namespace {

// Drives the consolidation through SpesometroFixture: add() stores a registration, speinfo() a
// SPEINFO row, and consolidate() runs Elabora for a year and a date limit, returning whether it
// ran and committed, the row counts, the stop message and the registrations to verify. resident()
// and nonResident() render the 2024 rows of ELRESFATT and ELESTFATT_BL as pipe-joined text ordered
// by PROGRESSIVO, with NULL as <null> and decimals with a comma. Every test starts from customer
// C1, with both codes, and supplier F1, with a VAT number only. The last tests add a refusing
// guard and a second user to show that a refused or repeated run writes nothing.
const QDate kMarch(2024, 3, 5);

class Spe2011Consolidation : public ::testing::Test {
protected:
    Spe2011Consolidation() {
        // The second field is the VAT number and the third the fiscal code, as the expected rows
        // below show.
        f.customer({"C1", "01234560017", "RSSMRA85T10A562S"});
        f.supplier({"F1", "09876540015"});
    }
    QStringList resident() {
        return f.rows(
            "SELECT TIPO, PROGRESSIVO, CODICEFISCALE, PARTITAIVA, IMPORTO, IMPOSTA, PAGAMENTO, NFATTURA "
            "FROM ELRESFATT WHERE ANNO='2024' ORDER BY PROGRESSIVO");
    }
    QStringList nonResident() {
        return f.rows(
            "SELECT TIPO, PROGRESSIVO, PARTITAIVAESTERA, IMPORTO, IMPOSTA, PAGAMENTO FROM ELESTFATT_BL "
            "WHERE ANNO='2024' ORDER BY PROGRESSIVO");
    }
    // A run stopped by a row the archive refused: neither table written, the counterpart
    // named in the stop message and in the log with the refused statement.
    void expectRefused(const ConsolidationOutcome& outcome, const QString& who, const QString& insert) {
        EXPECT_FALSE(outcome.committed);
        EXPECT_EQ(outcome.stopMessage, "Errore nell'elaborazione del " + who);
        EXPECT_TRUE(f.logText().contains("Errore nell'elaborazione del " + who + "\r\n" + insert));
        EXPECT_TRUE(resident().isEmpty());
        EXPECT_TRUE(nonResident().isEmpty());
    }
    SpesometroFixture f;
};

TEST_F(Spe2011Consolidation, ThresholdBoundariesInExactDecimals) {
    struct Case {
        const char* threshold;
        const char* none;
        const char* taxable;
        bool declared;
    } cases[] = {
        {"3000", "0", "3000.00", false},     {"3000", "0", "3000.01", true},
        {"1000", "0", "1000.01", true},      {"1000", "0", "1000.00", false},
        {"0,1", "0", "0.11", true},          {"3000", "1", "0.01", true},
        {"3000", "1", "0.00", false},        {"1.000,50", "0", "1000.51", true},
        {"1.000,50", "0", "1000.50", false},
    };
    for (const Case& c : cases) {
        SpesometroFixture& g = f;
        // Cleared each case so the year is unconsolidated again.
        g.clearYear();
        g.setting("ImportoSpesometro", c.threshold);
        g.setting("NessunaSoglia", c.none);
        // Every case uses the one registration with zero VAT, so only the taxable amount decides.
        g.add({"R1", kMarch, "C1", {}, dec(c.taxable), dec("0")});
        const ConsolidationOutcome outcome = g.consolidate("2024");
        ASSERT_TRUE(outcome.committed) << c.threshold << " " << c.taxable;
        EXPECT_EQ(outcome.residentRows, c.declared ? 1 : 0) << c.threshold << " " << c.taxable;
    }
}

TEST_F(Spe2011Consolidation, ResidentsAreDeclaredWithTheirIdentifiersAndAmounts) {
    f.add({"R1", kMarch, "C1", {}, dec("5000.60"), dec("1100.13")});
    f.add({"R2", kMarch, {}, "F1", dec("4000"), dec("880"), false, {}, "FA", "A"});
    f.add({"R3", kMarch, "C1", {}, dec("100"), dec("22")}); // below the threshold
    const ConsolidationOutcome outcome = f.consolidate("2024");
    EXPECT_TRUE(outcome.committed) << f.technicalText().toStdString();
    EXPECT_EQ(resident(), QStringList({"1|R1|RSSMRA85T10A562S|01234560017|5000,60|1100,13|1|FTR1",
                                       "2|R2|<null>|09876540015|4000,00|880,00|1|FTR2"}));
    EXPECT_TRUE(f.ui.wasShown("Elaborazione terminata"));
    EXPECT_TRUE(f.logText().contains("Fine elaborazione"));
}

QVariantMap groupRow(const QString& registration, int group, const QString& reference,
                     const QString& customer, const QString& mode = "2") {
    return {{"TIPODOC", "F"},
            {"NRGRUPPO", group},
            {"NOMEGRUPPO", "CLI " + customer + " 2024"},
            {"CODREGRIFGRUPPO", reference},
            {"CODICEREGISTRAZIONE", registration},
            {"CODICECLIENTE", customer},
            {"MODALITAPAGAMENTO", mode},
            {"NONRESIDENTE_BL", "0"}};
}

TEST_F(Spe2011Consolidation, WhatCountsTowardsTheAmountsOfARegistration) {
    // ESC becomes an excluded VAT code; a line with VAT code 0, no code or ESC leaves the
    // registration without a declared amount.
    f.execute("INSERT INTO SPECODIVAES (CODICEIVA) VALUES ('ESC')");
    struct Case {
        const char* vatCode;
        bool declared;
    } cases[] = {{"22", true}, {"0", false}, {"", false}, {"ESC", false}};
    for (const Case& c : cases) {
        f.clearYear();
        Registration r{"R1", kMarch, "C1", {}, dec("5000"), dec("1100")};
        r.vatCode = c.vatCode;
        f.add(r);
        EXPECT_EQ(f.consolidate("2024").residentRows, c.declared ? 1 : 0) << c.vatCode;
    }
}

TEST_F(Spe2011Consolidation, DocumentAmountCreditNotesAndSignOfSpeinfo) {
    struct Case {
        const char* name;
        QVariantMap speinfo;
        bool aggregate;
        QStringList expected;
    } cases[] = {
        {"document amount below the threshold",
         {{"CODICEREGISTRAZIONE", "R1"}, {"MODALITAPAGAMENTO", "1"}, {"IMPONIBILEDOCUMENTO", "2000"}},
         true,
         {}},
        {"payment mode 2 without aggregation: only the computed amount",
         {{"CODICEREGISTRAZIONE", "R1"}, {"MODALITAPAGAMENTO", "2"}, {"IMPONIBILEDOCUMENTO", "2000"}},
         false,
         {"1|R1|RSSMRA85T10A562S|01234560017|5000,00|1100,00|1|FTR1"}},
        {"credit note marked N: both amounts negated",
         {{"CODICEREGISTRAZIONE", "R1"}, {"MODALITAPAGAMENTO", "1"}, {"FTONC", "N"}},
         true,
         {"1|R1|RSSMRA85T10A562S|01234560017|-5000,00|-1100,00|1|FTR1"}},
        {"credit note linked to the invoice reduces it",
         {{"CODICEREGISTRAZIONE", "R2"}, {"TIPODOC", "N"}, {"NCSCALCODICEREGISTRAZIONE", "R1"}},
         true,
         {"1|R1|RSSMRA85T10A562S|01234560017|3000,01|660,00|1|FTR1"}},
    };
    for (const Case& c : cases) {
        f.clearYear();
        f.setting("AggregaGruppi", c.aggregate ? "1" : "0");
        f.add({"R1", kMarch, "C1", {}, dec("5000"), dec("1100")});
        // R2 is added in every case with the seventh field set, but only the last case links it to
        // R1 through SPEINFO.
        f.add({"R2", kMarch, "C1", {}, dec("1999.99"), dec("440"), true});
        f.speinfo(c.speinfo);
        EXPECT_TRUE(f.consolidate("2024").committed) << c.name;
        // The last case: 5000 - 1999.99 = 3000.01 and 1100 - 440 = 660, just above the threshold,
        // so R1 is declared.
        EXPECT_EQ(resident(), c.expected) << c.name;
    }
}

TEST_F(Spe2011Consolidation, SelectionOfTheRegistrations) {
    f.customer({"C2", "01234560025", {}, "ITALIA", "IT", {}, "NOSPESOMETRO"});
    f.execute("INSERT INTO SPECAUES (CAUSALE) VALUES ('xx')");
    // Two excluded registers are set, the second quoted because it holds a space.
    f.setting("RegIvaEsclusi", "V9;\"A 2\"", true);
    struct Case {
        const char* name;
        Registration registration;
        const char* limit;
        bool declared;
    } cases[] = {
        {"an invoice of the year", {"R1", kMarch, "C1", {}, dec("5000")}, "31/12/2024", true},
        {"after the date limit", {"R1", QDate(2024, 12, 20), "C1", {}, dec("5000")}, "30/11/2024", false},
        {"next year within the date limit",
         {"R1", QDate(2025, 1, 10), "C1", {}, dec("5000")},
         "31/01/2025",
         true},
        {"a customer marked NOSPESOMETRO", {"R1", kMarch, "C2", {}, dec("5000")}, "31/12/2024", false},
        {"an excluded causale, whatever its case",
         {"R1", kMarch, "C1", {}, dec("5000"), dec("0"), false, {}, "XX"},
         "31/12/2024",
         false},
        {"an excluded register",
         {"R1", kMarch, "C1", {}, dec("5000"), dec("0"), false, {}, "FV", "v", "9"},
         "31/12/2024",
         false},
        {"no protocol number",
         {"R1", kMarch, "C1", {}, dec("5000"), dec("0"), false, {}, "FV", "V", "1", ""},
         "31/12/2024",
         false},
        {"<NOSP> in the description",
         {"R1", kMarch, "C1", {}, dec("5000"), dec("0"), false, {}, "FV", "V", "1", "1", "rata <NOSP>"},
         "31/12/2024",
         false},
        {"naming both a customer and a supplier: the customer's side",
         {"R1", kMarch, "C1", "F1", dec("5000")},
         "31/12/2024",
         true},
    };
    for (const Case& c : cases) {
        f.clearYear();
        f.add(c.registration);
        const ConsolidationOutcome outcome = f.consolidate("2024", c.limit);
        EXPECT_TRUE(outcome.committed) << c.name;
        EXPECT_EQ(outcome.residentRows, c.declared ? 1 : 0) << c.name;
        if (c.declared) {
            // scalar renders the decimal with a dot, unlike the comma of rows().
            EXPECT_EQ(f.scalar("SELECT TIPO || '|' || IMPORTO FROM ELRESFATT"), "1|5000.00") << c.name;
        }
    }
}

TEST_F(Spe2011Consolidation, MissingDocumentDatesStopTheRunBeforeAnything) {
    Registration missing{"R1", kMarch, "C1", {}, dec("5000")};
    // The log names the registration by this number and its date.
    missing.noDocumentDate = true;
    missing.number = "17";
    f.add(missing);
    ConsolidationOutcome outcome = f.consolidate("2024");
    // ran is false: the check stops the run before it starts, so nothing is written.
    EXPECT_FALSE(outcome.ran);
    EXPECT_TRUE(f.ui.wasShown(
        "Sono presenti delle registrazioni senza Data Documento: impossibile procedere con l'elaborazione"));
    EXPECT_TRUE(
        f.logText().contains("La registrazione n° 17 del 05/03/2024 non presenta una Data Documento"));
    EXPECT_TRUE(resident().isEmpty());

    // Acquired without the customer checks, it does not block the run.
    f.execute("UPDATE PNOTA SET FLAGCLIFOR='1'");
    outcome = f.consolidate("2024");
    EXPECT_TRUE(outcome.committed);
}

TEST_F(Spe2011Consolidation, AYearIsConsolidatedWhenEitherTableHoldsIt) {
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    for (const char* table : {"ELESTFATT_BL", "ELRESFATT"}) {
        f.execute("DELETE FROM ELRESFATT");
        f.execute("DELETE FROM ELESTFATT_BL");
        // A dummy row of 2024 in either table is enough to block the run.
        f.execute(QString("INSERT INTO %1 (ANNO, TIPO, PROGRESSIVO) VALUES ('2024', '1', 'X')").arg(table));
        f.ui.clear();
        const ConsolidationOutcome outcome = f.consolidate("2024");
        EXPECT_FALSE(outcome.ran) << table;
        EXPECT_TRUE(f.ui.wasShown("L'anno impostato è già stato consolidato")) << table;
        // ELRESFATT keeps only what the case put in, so the refused run wrote nothing.
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELRESFATT"), QString(table) == "ELRESFATT" ? "1" : "0");
    }
}

TEST_F(Spe2011Consolidation, ASecondRunLeavesTheTablesOfTheFirst) {
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.add({"R2", kMarch, "C3", {}, dec("7000")});
    ASSERT_TRUE(f.consolidate("2024").committed);
    const QStringList first = resident() + nonResident();
    EXPECT_EQ(first.size(), 2);
    // The second run is refused before its work, and both tables stay as the first run left them.
    EXPECT_FALSE(f.consolidate("2024").ran);
    EXPECT_EQ(resident() + nonResident(), first);
}

TEST_F(Spe2011Consolidation, QuadroBLFromTheListedCountries) {
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.customer({"C4", {}, {}, "FRANCIA", "FR", "FR999"});
    f.customer({"C5", {}, {}, "SVIZZERA", "CH", {}});
    f.supplier({"F3", {}, {}, "SVIZZERA", "CH", "CHE-1"});
    f.add({"R1", kMarch, "C3", {}, dec("7000"), dec("0")});
    f.add({"R2", kMarch, "C4", {}, dec("7000"), dec("0")});
    f.add({"R3", kMarch, "C5", {}, dec("7000"), dec("0")});
    f.add({"R4", kMarch, {}, "F3", dec("8000"), dec("0"), false, {}, "FA", "A"});
    ASSERT_TRUE(f.consolidate("2024").committed);
    // Only R1 (the San Marino customer) and R4 (the Swiss supplier) reach ELESTFATT_BL; R2 and R3
    // are in neither table.
    EXPECT_EQ(nonResident(), QStringList({"1|R1|SM12345|7000,00|0,00|1", "2|R4|CHE-1|8000,00|0,00|1"}));
    EXPECT_TRUE(resident().isEmpty());

    // Without quadro BL countries the table is not touched.
    f.clearYear();
    // With no quadro BL countries set, the San Marino invoice does not reach ELESTFATT_BL.
    f.setting("RifCliForBL", "", true);
    f.add({"R1", kMarch, "C3", {}, dec("7000"), dec("0")});
    ASSERT_TRUE(f.consolidate("2024").committed);
    EXPECT_TRUE(nonResident().isEmpty());
}

TEST_F(Spe2011Consolidation, RowsWithoutIdentifiersAreWrittenAndNamedInTheMemo) {
    f.customer({"C8"});                                    // resident, neither VAT number nor fiscal code
    f.customer({"C5", {}, {}, "SVIZZERA", "CH", {}});      // no foreign VAT number
    f.supplier({"F3", {}, {}, "SVIZZERA", "CH", "CHE-1"}); // quadro BL
    f.add({"R1", kMarch, "C1", {}, dec("5000"), dec("0")});
    f.add({"R2", kMarch, "C8", {}, dec("5000"), dec("0")});
    f.add({"R3", kMarch, "C5", "F3", dec("5000"), dec("0")}); // the customer's side is declared
    f.add({"R4", kMarch, {}, "F3", dec("6000"), dec("0"), false, {}, "FA", "A"});
    ASSERT_TRUE(f.consolidate("2024").committed);
    EXPECT_EQ(resident(), QStringList({"1|R1|RSSMRA85T10A562S|01234560017|5000,00|0,00|1|FTR1",
                                       "1|R2|<null>|<null>|5000,00|0,00|1|FTR2"}));
    EXPECT_EQ(nonResident(), QStringList({"1|R3|<null>|5000,00|0,00|1", "2|R4|CHE-1|6000,00|0,00|1"}));
    // Memo-only notices: the log file does not hold them.
    EXPECT_FALSE(f.logText().contains("non ha valori"));
    EXPECT_EQ(f.memo.lines.filter("non ha valori"),
              QStringList({"Il cliente C8 non ha valori per Partita Iva e Codice Fiscale",
                           "Il cliente C5 non ha valori per Partita Iva estera"}));
}

TEST_F(Spe2011Consolidation, GroupsAreDeclaredOnceWithTheirTotals) {
    f.add({"R1", QDate(2024, 2, 1), "C1", {}, dec("1500"), dec("330")});
    f.add({"R2", QDate(2024, 5, 1), "C1", {}, dec("1500"), dec("330")});
    f.add({"R3", QDate(2024, 6, 1), "C1", {}, dec("500"), dec("110"), true});
    f.speinfo(groupRow("R1", 1, "R2", "C1"));
    f.speinfo(groupRow("R2", 1, "R2", "C1"));
    f.speinfo(groupRow("R3", 1, "R2", "C1"));
    ASSERT_TRUE(f.consolidate("2024").committed);
    // 1500 + 1500 - 500 = 2500 and 330 + 330 - 110 = 550, written once under the group's reference
    // R2, with the group's payment mode 2.
    EXPECT_EQ(resident(), QStringList({"1|R2|RSSMRA85T10A562S|01234560017|2500,00|550,00|2|FTR2"}));

    // Without aggregation every registration stands on its own (and the threshold applies).
    f.execute("DELETE FROM ELRESFATT");
    f.setting("AggregaGruppi", "0");
    ASSERT_TRUE(f.consolidate("2024").committed);
    // Each registration alone is below 3000, so nothing is declared.
    EXPECT_TRUE(resident().isEmpty());
}

TEST_F(Spe2011Consolidation, AnIrregularGroupLeavesItsClassUndeclaredAndTheLogSaysWhich) {
    f.add({"R1", QDate(2024, 2, 1), "C1", {}, dec("1500")});
    f.add({"R2", QDate(2024, 5, 1), "C1", {}, dec("1500")});
    f.add({"R3", QDate(2024, 6, 1), "C1", {}, dec("4000")});
    // The two rows of group 4 name different references (R1 and R2), which makes the group
    // irregular.
    f.speinfo(groupRow("R1", 4, "R1", "C1"));
    f.speinfo(groupRow("R2", 4, "R2", "C1"));
    ASSERT_TRUE(f.consolidate("2024").committed);
    // R3 at 4000 is outside the group and is still declared.
    EXPECT_EQ(resident(), QStringList({"1|R3|RSSMRA85T10A562S|01234560017|4000,00|220,00|1|FTR3"}));
    const QString log = f.logText();
    EXPECT_TRUE(log.contains(
        "Le registrazioni del nr. gruppo 4 presentano valori differenti per Cod.Reg. Rif.Gruppo"));
    EXPECT_TRUE(
        log.contains("La registrazione n° R1 del 01/02/2024 non è dichiarata: fa parte del gruppo 4, ma i "
                     "gruppi dei residenti non sono consolidati per le irregolarità indicate"));
    EXPECT_TRUE(log.contains("La registrazione n° R2 del 01/05/2024 non è dichiarata"));
}

TEST_F(Spe2011Consolidation, AnUnusableGroupRollsBackTheWholeRunAndSaysWhy) {
    f.add({"R1", QDate(2024, 2, 1), "C1", {}, dec("1500")});
    f.add({"R3", QDate(2024, 6, 1), "C1", {}, dec("4000")});
    f.speinfo(groupRow("R1", 2, "R9", "C1"));
    const ConsolidationOutcome outcome = f.consolidate("2024");
    // The run started (ran) but ended without a commit.
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.committed);
    EXPECT_EQ(outcome.stopMessage,
              "Il gruppo 2 fa riferimento alla registrazione R9 che non è stata trovata");
    EXPECT_TRUE(f.ui.wasShown("Il gruppo 2 fa riferimento alla registrazione R9 che non è stata trovata\r\n"
                              "Elaborazione annullata: nessun dato dell'anno è stato salvato"));
    EXPECT_TRUE(
        f.logText().contains("Il gruppo 2 fa riferimento alla registrazione R9 che non è stata trovata"));
    EXPECT_TRUE(resident().isEmpty()); // R3, written in phase 1, is rolled back too
    // Once the group is mended, the year can be consolidated.
    f.execute("UPDATE SPEINFO SET CODREGRIFGRUPPO='R1'");
    EXPECT_TRUE(f.consolidate("2024").committed);
    // With the reference pointing at R1, both R1 and R3 are declared.
    EXPECT_EQ(resident().size(), 2);
}

TEST_F(Spe2011Consolidation, AFailedInsertRollsBackTheWholeRun) {
    f.customer({"C9", "0123456789012"}); // longer than the 11 characters of PARTITAIVA
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    f.add({"R2", QDate(2024, 4, 1), "C9", {}, dec("5000")});
    expectRefused(f.consolidate("2024"), "cliente C9", "INSERT INTO ELRESFATT(");
    // The refused value appears in the statement text written to the log.
    EXPECT_TRUE(f.logText().contains("'0123456789012'"));
}

TEST_F(Spe2011Consolidation, ARefusedRowOfTheQuadroBLRollsBackTheResidentsDeclaredBeforeIt) {
    // The residents and the quadro BL are declared in one pass: a refusal in the second table
    // still names its counterpart and leaves neither table written.
    f.execute("ALTER TABLE ELESTFATT_BL ADD CONSTRAINT RIFIUTO_PROVA CHECK (PARTITAIVAESTERA<>'SM-RIFIUTO')");
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM-RIFIUTO"});
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    f.add({"R2", QDate(2024, 4, 1), "C3", {}, dec("7000"), dec("0")});
    f.add({"R3", QDate(2024, 5, 1), "C1", {}, dec("6000")});
    expectRefused(f.consolidate("2024"), "cliente C3", "INSERT INTO ELESTFATT_BL(");
    EXPECT_TRUE(f.logText().contains("Consolidamento non residenti (quadro BL)"));
}

TEST_F(Spe2011Consolidation, ABlockTakesItsMarkersAsParametersOfTheTypeOfTheirValues) {
    // The marker inside the literal stays text; the decimal keeps its third digit.
    const BoundSql body("RETURNS (T VARCHAR(20),D DATE,N NUMERIC(18,3)) AS BEGIN\n"
                        "T='?'||?; D=?; N=?; SUSPEND;\nEND",
                        {"abc", QDate(2024, 3, 1), QVariant::fromValue(dec("1.005"))});
    const BoundSql block = BoundSql::block(body);
    // The three markers outside the literal become typed parameters: "abc" gives VARCHAR(3), the
    // date DATE, and 1.005 NUMERIC(18,3); the '?' inside the quotes is not counted.
    EXPECT_TRUE(block.text().startsWith("EXECUTE BLOCK (B0 VARCHAR(3)=?,B1 DATE=?,B2 NUMERIC(18,3)=?)"));
    // The block is prepared directly on the fixture's transaction, which must be started first.
    f.transaction->ensureStarted();
    auto query = block.prepare(*f.transaction);
    query->execute();
    ASSERT_TRUE(query->next());
    EXPECT_EQ(textOf(query->value(0)), "?abc");
    EXPECT_EQ(query->value(1).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(amountOf(query->value(2)), dec("1.005"));
    // The cursor is closed before the fixture's transaction is used again.
    query->closeCursor();
}

TEST_F(Spe2011Consolidation, FuelCardGroupWhateverTheCaseOfTheSetting) {
    // The setting is lower case while the supplier's value is upper case.
    f.setting("SiglaFor2", "sc");
    f.supplier({"F7", {}, {}, {}, "SC"});
    f.add({"R1", kMarch, {}, "F7", dec("80"), dec("17.60"), false, {}, "SC", "A"});
    f.add({"R2", QDate(2024, 4, 1), {}, "F7", dec("120"), dec("26.40"), false, {}, "SC", "A"});
    QVariantMap row{{"TIPODOC", "F"},
                    {"NRGRUPPO", 3},
                    {"NOMEGRUPPO", "FOR NOCFPI 2024"},
                    {"CODREGRIFGRUPPO", "R2"},
                    {"MODALITAPAGAMENTO", "3"},
                    {"CFFORNITORE", "NO PI CF"},
                    {"NONRESIDENTE_BL", "0"}};
    row["CODICEREGISTRAZIONE"] = "R1";
    f.speinfo(row);
    row["CODICEREGISTRAZIONE"] = "R2";
    f.speinfo(row);
    ASSERT_TRUE(f.consolidate("2024").committed);
    // The two fuel purchases become one type 2 row under R2, with SPEINFO's fiscal code and no VAT
    // number: 80 + 120 = 200, 17.60 + 26.40 = 44, payment mode 3.
    EXPECT_EQ(resident(), QStringList({"2|R2|NO PI CF|<null>|200,00|44,00|3|FTR2"}));
}

TEST_F(Spe2011Consolidation, RegistrationsDeclaredTwiceOrNowhereAreListedWithTheReason) {
    f.customer({"C5", {}, {}, "ITALIA", "SM", "SM777"}); // resident by nation, quadro BL by country
    f.customer({"C6", {}, {}, "FRANCIA", {}, "FR12"});   // a foreign nation with no country code
    f.customer({"C7", {}, {}, {}, "  "});                // a blank country code
    f.add({"R1", kMarch, "C5", {}, dec("5000"), dec("0")});
    f.add({"R2", kMarch, "C6", {}, dec("5000"), dec("0")});
    f.add({"R3", kMarch, "C7", {}, dec("5000"), dec("0")});
    const ConsolidationOutcome outcome = f.consolidate("2024");
    ASSERT_TRUE(outcome.committed);
    // R1 counts once for being declared twice; R2 and R3 count for being declared nowhere.
    EXPECT_EQ(outcome.toVerify, 3);
    // One resident row and one BL row, both from R1.
    EXPECT_EQ(resident().size(), 1);
    EXPECT_EQ(nonResident().size(), 1);
    const QString log = f.logText();
    EXPECT_TRUE(log.contains("Registrazioni da verificare prima dell'invio:"));
    EXPECT_TRUE(log.contains("La registrazione n° R1 del 05/03/2024 è dichiarata 2 volte: tra i residenti "
                             "singolarmente, nel quadro BL singolarmente (cliente C5: NAZIONE \"ITALIA\", "
                             "CODICEPAESE \"SM\", Partita IVA estera \"SM777\")"));
    EXPECT_TRUE(
        log.contains("La registrazione n° R2 del 05/03/2024 non è dichiarata: il cliente C6 non è residente "
                     "(NAZIONE \"FRANCIA\") e non ha un CODICEPAESE che lo porti nel quadro BL"));
    EXPECT_TRUE(log.contains("La registrazione n° R3 del 05/03/2024 non è dichiarata: il cliente C7"));
    EXPECT_TRUE(f.ui.wasShown("Elaborazione terminata\r\nRegistrazioni da verificare prima dell'invio: 3 "
                              "(vedere il log)"));
}

TEST_F(Spe2011Consolidation, ChecksBeforeAnything) {
    struct Case {
        const char* year;
        const char* limit;
        const char* setting;
        const char* value;
        const char* message;
    } cases[] = {
        {"", "31/12/2024", nullptr, nullptr, "Si prega di impostare un anno"},
        {"2024", "31/12/2024", "ImportoSpesometro", "0",
         "Attenzione: impostare un valore di soglia nelle Impostazioni Ditta"},
        {"2024", "", nullptr, nullptr,
         "Si prega di impostare una data di limitazione per la ricerca dei documenti"},
        {"20x4", "31/12/2024", nullptr, nullptr, "Si prega di impostare un anno valido"},
        {"2024", "31/13/2024", nullptr, nullptr,
         "Si prega di impostare una data valida di limitazione per la ricerca dei documenti"},
    };
    for (const Case& c : cases) {
        // Reset every case, since one case sets the threshold to 0.
        f.setting("ImportoSpesometro", "3000");
        if (c.setting)
            f.setting(c.setting, c.value);
        f.ui.clear();
        // Called with the raw year and limit strings, so malformed input such as "20x4" and
        // "31/13/2024" reaches the checks.
        EXPECT_FALSE(f.consolidation().Elabora(c.year, c.limit).ran) << c.message;
        // Each failed check shows exactly one message.
        EXPECT_EQ(f.ui.texts(), QStringList{c.message});
    }
    f.setting("ImportoSpesometro", "3000");
    f.ui.clear();
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(f.consolidate("2024").ran);
    // Refusing the confirmation shows only the question and does not run.
    EXPECT_EQ(f.ui.texts(), QStringList{"Procedere con l'elaborazione?"});
}

} // namespace

namespace {

// The archive's run lock held by another run.
class RefusingGuard : public brivalo::runs::RunGuard {
public:
    // enter always throws, as a lock held by another run would; leave has nothing to release.
    void enter(const QString&) override {
        throw brivalo::runs::RunError("È in corso l'acquisizione prima nota su questo archivio", "lock");
    }
    void leave() noexcept override {}
};

} // namespace

TEST_F(Spe2011Consolidation, ARunTheGuardRefusesWritesNothing) {
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    RefusingGuard guard;
    brivalo::acquisition::AcquisitionLog log(QString{});
    // Built by hand so the refusing guard can be passed as its last argument.
    ConsolidamentoSpesometro engine(*f.transaction, f.settings(), f.ui, log, f.memo, f.progress, nullptr,
                                    &guard);
    const ConsolidationOutcome outcome = engine.Elabora("2024", "31/12/2024");
    // The guard refuses before the work, so the run neither ran nor committed.
    EXPECT_FALSE(outcome.ran);
    EXPECT_FALSE(outcome.committed);
    EXPECT_TRUE(f.ui.texts().last().startsWith("È in corso l'acquisizione prima nota su questo archivio"));
    EXPECT_TRUE(resident().isEmpty());
}

TEST_F(Spe2011Consolidation, TwoUsersWhoBothAnswerYesConsolidateTheYearOnce) {
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    OtherUser lucia(f);
    // Lucia consolidates the year while Mario's question is on screen; his checks were
    // passed before she started.
    f.ui.beforeNextAnswer([&] { EXPECT_TRUE(lucia.consolidate("2024").committed); });
    const ConsolidationOutcome mario = f.consolidate("2024");
    // Mario's run is refused with the already-consolidated message, and only Lucia's row is in the
    // table.
    EXPECT_FALSE(mario.ran);
    EXPECT_EQ(f.ui.texts().last(), "L'anno impostato è già stato consolidato");
    EXPECT_EQ(resident().size(), 1);
}

TEST_F(Spe2011Consolidation, AUserTheRunLockRefusesIsToldWhoHoldsItAndNothingIsWritten) {
    f.add({"R1", kMarch, "C1", {}, dec("5000")});
    OtherUser lucia(f);
    brivalo::runs::ArchiveRunLock luciasRun(*lucia.transaction, {"LUCIA", "PC-CASA"});
    // Lucia takes the run lock on her own connection while Mario's question is on screen.
    f.ui.beforeNextAnswer([&] { luciasRun.enter("creazione gruppi spesometro"); });
    const ConsolidationOutcome refused = f.consolidate("2024");
    EXPECT_FALSE(refused.ran);
    EXPECT_TRUE(
        f.ui.texts().last().startsWith("Un'altra elaborazione è in corso sull'archivio di questa "
                                       "ditta: creazione gruppi spesometro avviata dall'utente LUCIA"))
        << f.ui.texts().last().toStdString();
    EXPECT_TRUE(resident().isEmpty());

    // Once Lucia leaves, Mario's next run commits its row.
    luciasRun.leave();
    EXPECT_TRUE(f.consolidate("2024").committed);
    EXPECT_EQ(resident().size(), 1);
}
