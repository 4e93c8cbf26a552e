// The registration groups of a year on a real archive: which registrations form a group,
// the rows written to SPEINFO, the notices, the preview, the count check and the
// consistency check.
#include "SpesometroFixture.h"
#include "runs/ArchiveRunLock.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro_2011;
using namespace brivalo::spesometro_2011::testing;

namespace {

// VAT number given to customer C1 by the fixture constructor. The preview tests type it as the
// counterpart to group, and the rows of groups() show it as the identifier of C1.
const char* const kPi = "01234560017";

// Each test gets a fresh fixture with one customer already defined, so registrations made out to
// "C1" need no setup of their own.
class Spe2011Groups : public ::testing::Test {
protected:
    // C1 has both a VAT number and a fiscal code. The tests below that add customers sharing one
    // of these values rely on this pair.
    Spe2011Groups() { f.customer({"C1", kPi, "RSSMRA85T10A562S"}); }

    /// Group, name, total, reference, registration, F/N, document amount, VAT, mode, identifiers.
    QStringList groups() {
        // COALESCE returns the first identifier that is not null, in the order customer VAT
        // number, supplier VAT number, foreign VAT number, supplier fiscal code, so one column
        // names the counterpart of any kind of group. Rows with no group number are left out, and
        // ordering by group and registration keeps the list comparable with a fixed expected list.
        // Amounts come back with a comma and two decimals, as in "4000,00".
        return f.rows(
            "SELECT NRGRUPPO, NOMEGRUPPO, IMPORTOTOTALEGRUPPO, CODREGRIFGRUPPO, CODICEREGISTRAZIONE, "
            "FTONC, IMPONIBILEDOCUMENTO, IMPOSTA, MODALITAPAGAMENTO, COALESCE(PICLIENTE, PIFORNITORE, "
            "PIESTERA, CFFORNITORE), NONRESIDENTE_BL FROM SPEINFO WHERE NRGRUPPO IS NOT NULL "
            "ORDER BY NRGRUPPO, CODICEREGISTRAZIONE");
    }
    // Each grouped registration comes back as "group:registration", e.g. "1:R1". The tests compare
    // it with a literal list, so the ORDER BY is what keeps that comparison stable.
    QStringList groupedRegistrations() {
        return f.rows("SELECT NRGRUPPO || ':' || CODICEREGISTRAZIONE FROM SPEINFO WHERE NRGRUPPO IS NOT NULL "
                      "ORDER BY NRGRUPPO, CODICEREGISTRAZIONE");
    }
    // The fixture owns the archive and records what a run writes to the memo, shows through ui and
    // asks through dialogs. The tests read these three after a run.
    SpesometroFixture f;
};

// An invoice of 5000 and a credit note of 1000 of the same customer give a group total of 5000 -
// 1000 = 4000, written on both rows, while each row keeps its own document amount and VAT. The
// invoice R1 is the reference of the group, and the payment mode is 2 when no option sets it.
TEST_F(Spe2011Groups, AnInvoiceAndACreditNoteMakeOneGroupWithItsNotices) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("5000"), dec("1100")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("1000"), dec("220"), true, {}, "NC"});
    const GroupOutcome outcome = f.groupYear("2024");
    ASSERT_TRUE(outcome.committed);
    EXPECT_EQ(outcome.groupsCreated, 1);
    EXPECT_EQ(groups(), QStringList({"1|CLI C1 2024|4000,00|R1|R1|F|5000,00|1100,00|2|01234560017|0",
                                     "1|CLI C1 2024|4000,00|R1|R2|N|1000,00|220,00|2|01234560017|0"}));
    // The three notices come in this order: the credit-note warning, the single-invoice warning,
    // then the creation of group 1 with the net value and the number of documents.
    EXPECT_EQ(f.memo.lines,
              QStringList({"Controllare le note credito del cliente con Partita IVA: 01234560017",
                           "Trovata una sola fattura per questo cliente: 01234560017",
                           "Per il cliente con Partita IVA: 01234560017 è stato creato il gruppo 1 "
                           "dal valore di 4000 aggregando 2 documenti"}));
    EXPECT_TRUE(f.ui.wasShown("Elaborazione completata"));
    // No grouped row may be left without a registration date or a customer fiscal code.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM SPEINFO WHERE DATAREGISTRAZIONE IS NULL OR CFCLIENTE IS NULL"),
              "0");
}

// The four cases fix where the threshold lies: 1500 + 1500 = 3000 creates nothing, while 1500 +
// 1500.01 = 3000.01 does, so the total must be strictly above 3000. Forcing lets a total of 300
// through, but not a pair whose amounts are a cent at most.
TEST_F(Spe2011Groups, ThresholdForceAndZeroAmounts) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool force;
        bool created;
    } cases[] = {
        {"total of exactly the threshold", "1500", "1500", false, false},
        {"one cent above", "1500", "1500.01", false, true},
        {"forced below the threshold", "100", "200", true, true},
        {"amounts of at most a cent, even forced", "0.01", "-0.01", true, false},
    };
    // clearYear is called before each case, and R1 and R2 are then added again under the same
    // codes, so a case is not affected by the groups of the one before.
    for (const Case& c : cases) {
        f.clearYear();
        f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec(c.first), dec("0")});
        Registration second{"R2", QDate(2024, 4, 1), "C1", {}, dec(c.second), dec("0")};
        // In the last case the second registration ends up as a credit note with a taxable amount
        // of 0.01, next to an invoice of 0.01.
        if (c.second[0] == '-') {
            second.taxable = -second.taxable;
            second.creditNote = true;
            second.taxable = dec("0.01");
        }
        f.add(second);
        GroupOptions options;
        // forzaSoglia is the only option set here. Every other option keeps its default.
        options.forzaSoglia = c.force;
        const GroupOutcome outcome = f.groupYear("2024", options);
        ASSERT_TRUE(outcome.committed) << c.name;
        EXPECT_EQ(outcome.groupsCreated, c.created ? 1 : 0) << c.name;
    }
}

// Group numbers continue from the highest already in SPEINFO. The first run on an empty table
// starts at 1.
TEST_F(Spe2011Groups, GroupNumbersGoOnFromTheHighestTakenAsANumber) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("2000")});
    EXPECT_EQ(f.groupYear("2024").firstGroup.toInt(), 1);

    // Groups 7, 9 and 10 of other registrations in a SPEINFO whose numbers are text.
    f.execute("DELETE FROM SPEINFO");
    // With the column turned into text and groups "7", "9" and "10" present, the highest as text
    // would be "9", giving 10, which is already taken. The expected 11 comes from taking the
    // highest as a number, 10, plus one.
    f.execute("ALTER TABLE SPEINFO ALTER NRGRUPPO TYPE VARCHAR(11)");
    for (const char* group : {"7", "9", "10"})
        f.speinfo({{"TIPODOC", "F"}, {"NRGRUPPO", group}, {"CODICEREGISTRAZIONE", QString("X") + group}});
    const GroupOutcome outcome = f.groupYear("2024");
    EXPECT_EQ(outcome.firstGroup.toInt(), 11);
    // R1 is grouped again because the DELETE removed its row from the first run.
    EXPECT_EQ(f.scalar("SELECT DISTINCT NRGRUPPO FROM SPEINFO WHERE CODICEREGISTRAZIONE='R1'"), "11");
}

// Customers are matched by VAT number or, lacking one, by fiscal code. The expected rows show each
// row named after its own customer code, and C4 keeping a fiscal code equal to its VAT number.
// There is no row for supplier F1, which has only a fiscal code, even though its 9000 would pass
// the threshold.
TEST_F(Spe2011Groups, CounterpartsByVatNumberAndFiscalCode) {
    f.customer({"C2", kPi, "RSSMRA85T10A562S"}); // a second code of the same customer
    f.customer({"C3", {}, "BNCLCU80A41H501X"});  // a private customer, by fiscal code
    f.customer({"C4", kPi, "01234560017"});      // the same VAT number with another fiscal code
    f.supplier({"F1", {}, "BNCLCU80A41H501X"});  // a supplier needs a VAT number
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000")});
    f.add({"R2", QDate(2024, 4, 1), "C2", {}, dec("2000")});
    f.add({"R3", QDate(2024, 4, 1), "C3", {}, dec("4000")});
    f.add({"R4", QDate(2024, 5, 1), "C4", {}, dec("3500")});
    f.add({"R5", QDate(2024, 5, 1), {}, "F1", dec("9000"), dec("0"), false, {}, "FA", "A"});
    ASSERT_TRUE(f.groupYear("2024").committed);
    EXPECT_EQ(
        f.rows("SELECT CODICEREGISTRAZIONE, NOMEGRUPPO, PICLIENTE, CFCLIENTE FROM SPEINFO ORDER BY 1"),
        QStringList({"R1|CLI C1 2024|01234560017|RSSMRA85T10A562S",
                     "R2|CLI C2 2024|01234560017|RSSMRA85T10A562S", "R3|CLI C3 2024|<null>|BNCLCU80A41H501X",
                     "R4|CLI C4 2024|01234560017|01234560017"}));
    // The group of the customer known by fiscal code only is numbered 1, ahead of the groups of
    // customers with a VAT number.
    EXPECT_TRUE(f.memo.lines.contains(
        "Per il cliente con Codice Fiscale: BNCLCU80A41H501X è stato creato il gruppo 1 "
        "dal valore di 4000 aggregando 1 documenti"));
}

// Each case pairs R1 of 100 with a second registration R2 of 4000. R1 can never pass the threshold
// alone while R2 alone could, so an empty list of grouped registrations shows that R2 was excluded
// for the reason in the case name. The causale ESC is inserted in upper case and the case uses
// "esc", so the exclusion is expected to ignore case.
TEST_F(Spe2011Groups, RegistrationsThatAreNeverGrouped) {
    f.execute("INSERT INTO SPECAUES (CAUSALE) VALUES ('ESC')");
    // Register V7 is excluded through the RegIvaEsclusi setting. The "excluded register" case uses
    // register type V with number 7.
    f.setting("RegIvaEsclusi", "V7", true);
    struct Case {
        const char* name;
        Registration registration;
    } cases[] = {
        {"no register type", {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", ""}},
        {"register type 0", {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", "0"}},
        {"no register number",
         {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", "V", ""}},
        {"register number 0",
         {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", "V", "0"}},
        {"excluded causale", {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "esc"}},
        {"excluded register",
         {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", "V", "7"}},
        {"no protocol",
         {"R2", QDate(2024, 4, 1), "C1", {}, dec("4000"), dec("0"), false, {}, "FV", "V", "1", ""}},
        {"<NOSP> in the description",
         {"R2",
          QDate(2024, 4, 1),
          "C1",
          {},
          dec("4000"),
          dec("0"),
          false,
          {},
          "FV",
          "V",
          "1",
          "1",
          "x <NOSP>"}},
        {"another year", {"R2", QDate(2025, 1, 2), "C1", {}, dec("4000"), dec("0")}},
    };
    for (const Case& c : cases) {
        f.clearYear();
        f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("100"), dec("0")});
        f.add(c.registration);
        // Every case must still commit: excluding a registration is not an error.
        ASSERT_TRUE(f.groupYear("2024").committed) << c.name;
        EXPECT_TRUE(groupedRegistrations().isEmpty()) << c.name;
    }
}

// A registration may match more than one counterpart; the first group to claim it keeps it and
// each later claim is logged. R3 matches C5 by fiscal code and by foreign VAT number, R1 names
// both C1 and F1, and R4 matches F7 by VAT number and as a fuel card. R2 alone, 4000, still forms
// group 4 for F1 after R1 is taken.
TEST_F(Spe2011Groups, EachRegistrationBelongsToOneGroupAndTheLogSaysWhich) {
    f.customer(
        {"C5", {}, "01234560025", "ITALIA", "SM", "SM777"}); // resident by nation, quadro BL by country
    f.supplier({"F1", "09876540015"});
    f.supplier({"F7", "05556660013", {}, "ITALIA", "SC"}); // a fuel-card supplier that is also resident
    f.add({"R1", QDate(2024, 3, 1), "C1", "F1", dec("4000"), dec("0")}); // names a customer and a supplier
    f.add({"R2", QDate(2024, 4, 1), {}, "F1", dec("4000"), dec("0"), false, {}, "FA", "A"});
    f.add({"R3", QDate(2024, 4, 1), "C5", {}, dec("4000"), dec("0")});
    f.add({"R4", QDate(2024, 5, 1), {}, "F7", dec("4000"), dec("0"), false, {}, "SC", "A"});
    const GroupOutcome outcome = f.groupYear("2024");
    ASSERT_TRUE(outcome.committed);
    // Customers without VAT number come first, then by VAT number; then the suppliers.
    EXPECT_EQ(groupedRegistrations(), QStringList({"1:R3", "2:R1", "3:R4", "4:R2"}));
    // There is one repeated claim each for R3, R1 and R4, the three matching the log lines checked
    // below.
    EXPECT_EQ(outcome.claimedTwice, 3);
    const QStringList& memo = f.memo.lines;
    EXPECT_TRUE(memo.contains(
        "La registrazione n° R3 del 01/04/2024 fa già parte del gruppo 1 (cliente con Codice "
        "Fiscale: 01234560025): non entra nel gruppo del cliente con Partita IVA estera: SM777"))
        << memo.join("\n").toStdString();
    EXPECT_TRUE(
        memo.contains("La registrazione n° R1 del 01/03/2024 fa già parte del gruppo 2 (cliente con Partita "
                      "IVA: 01234560017): non entra nel gruppo del fornitore con Partita IVA: 09876540015"));
    EXPECT_TRUE(memo.contains(
        "La registrazione n° R4 del 01/05/2024 fa già parte del gruppo 3 (fornitore con Partita "
        "IVA: 05556660013): non entra nel gruppo delle schede carburanti"))
        << memo.join("\n").toStdString();
}

// A registration already in a group is counted in alreadyGrouped and its row is left untouched.
// Only registrations not yet grouped can form a new group.
TEST_F(Spe2011Groups, ASecondRunLeavesGroupedRegistrationsAlone) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("2000")});
    ASSERT_EQ(f.groupYear("2024").groupsCreated, 1);
    // Every column of every row is read, ordered by ID, so the second run is shown to change
    // nothing, not even the group numbers.
    const QStringList first = f.rows("SELECT * FROM SPEINFO ORDER BY ID");
    // The memo is cleared so the check below sees only the lines of the second run.
    f.memo.lines.clear();
    const GroupOutcome second = f.groupYear("2024");
    EXPECT_TRUE(second.committed);
    EXPECT_EQ(second.groupsCreated, 0);
    EXPECT_EQ(second.alreadyGrouped, 2);
    EXPECT_EQ(f.rows("SELECT * FROM SPEINFO ORDER BY ID"), first);
    EXPECT_TRUE(
        f.memo.lines.contains("Registrazioni già presenti in un gruppo e lasciate nel loro gruppo: 2"));

    // A later registration of the same counterpart forms a group of its own when it passes.
    f.add({"R3", QDate(2024, 9, 1), "C1", {}, dec("3500")});
    // R3 alone, 3500, passes the threshold and takes the next number, 2, while R1 and R2 stay in
    // group 1.
    EXPECT_EQ(f.groupYear("2024").groupsCreated, 1);
    EXPECT_EQ(groupedRegistrations(), QStringList({"1:R1", "1:R2", "2:R3"}));
}

// Two San Marino customers sharing the foreign VAT number SM12345 form one quadro BL group of 2000
// + 2000 = 4000, each row keeping its own customer code and name. The two fuel-card registrations,
// 1800 each, pass only together as 3600. So F7 with "SC" and F8 with "sc" must both be taken as
// fuel-card suppliers under the setting "sc". The fuel-card rows carry no supplier code and "NO PI
// CF" as fiscal code.
TEST_F(Spe2011Groups, QuadroBLAndFuelCardGroups) {
    f.setting("SiglaFor2", "sc");
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.customer({"C6", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.supplier({"F7", {}, {}, {}, "SC"});
    f.supplier({"F8", {}, {}, {}, "sc", {}, "NOSPESOMETRO"});
    f.add({"R1", QDate(2024, 3, 1), "C3", {}, dec("2000"), dec("0")});
    f.add({"R2", QDate(2024, 4, 1), "C6", {}, dec("2000"), dec("0")});
    f.add({"R3", QDate(2024, 5, 1), {}, "F7", dec("1800"), dec("396"), false, {}, "SC", "A"});
    f.add({"R4", QDate(2024, 6, 1), {}, "F8", dec("1800"), dec("396"), false, {}, "SC", "A"});
    ASSERT_TRUE(f.groupYear("2024").committed);
    EXPECT_EQ(
        f.rows("SELECT NRGRUPPO, NOMEGRUPPO, CODICECLIENTE, CODICEFORNITORE, CFFORNITORE, NONRESIDENTE_BL, "
               "CODICEPAESE_BL, PIESTERA FROM SPEINFO ORDER BY CODICEREGISTRAZIONE"),
        QStringList({"1|CLI C3 2024|C3|<null>|<null>|1|SM|SM12345",
                     "1|CLI C6 2024|C6|<null>|<null>|1|SM|SM12345",
                     "2|FOR NOCFPI 2024|<null>|<null>|NO PI CF|0|<null>|<null>",
                     "2|FOR NOCFPI 2024|<null>|<null>|NO PI CF|0|<null>|<null>"}));
    EXPECT_TRUE(
        f.memo.lines.contains("Per le schede carburanti è stato creato il gruppo 2 dal valore di 3600 "
                              "aggregando 2 documenti"));
}

// Registrations of November and December 2024 and of January and February 2025, 2000 each, form
// one group per year, each of 4000.
TEST_F(Spe2011Groups, AGroupAcrossTheYearEndTakesTheRegistrationsOfItsYear) {
    f.add({"R1", QDate(2024, 11, 15), "C1", {}, dec("2000")});
    f.add({"R2", QDate(2024, 12, 15), "C1", {}, dec("2000")});
    f.add({"R3", QDate(2025, 1, 15), "C1", {}, dec("2000")});
    f.add({"R4", QDate(2025, 2, 15), "C1", {}, dec("2000")});
    ASSERT_EQ(f.groupYear("2024").groupsCreated, 1);
    ASSERT_EQ(f.groupYear("2025").groupsCreated, 1);
    EXPECT_EQ(groupedRegistrations(), QStringList({"1:R1", "1:R2", "2:R3", "2:R4"}));
    // Each year declares its own group once.
    ASSERT_TRUE(f.consolidate("2024").committed);
    ASSERT_TRUE(f.consolidate("2025").committed);
    // After both years are consolidated, ELRESFATT holds one row per year with its group's 4000
    // total and payment mode 2. The progressive is R2 for 2024 and R4 for 2025.
    EXPECT_EQ(f.rows("SELECT ANNO, PROGRESSIVO, IMPORTO, PAGAMENTO FROM ELRESFATT ORDER BY ANNO"),
              QStringList({"2024|R2|4000,00|2", "2025|R4|4000,00|2"}));
}

// The CHECK constraint makes the write of registration ROTTA fail. The group of C1 is the other
// group of the run, and zero rows at the end show that it was not kept either.
TEST_F(Spe2011Groups, AFailedWriteRollsBackEveryGroupOfTheRun) {
    f.customer({"C2", "01234560025"});
    f.execute("ALTER TABLE SPEINFO ADD CONSTRAINT SPEINFO_NON_ROTTA CHECK (CODICEREGISTRAZIONE <> 'ROTTA')");
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("4000")});
    f.add({"ROTTA", QDate(2024, 4, 1), "C2", {}, dec("4000")});
    const GroupOutcome outcome = f.groupYear("2024");
    // ran is true and committed false: the run started and then ended without saving.
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.committed);
    EXPECT_TRUE(f.ui.wasShown(
        "Errore nell'elaborazione del cliente C2\r\nCreazione gruppi annullata: nessun gruppo è "
        "stato salvato"));
    // The last memo line is the INSERT statement that failed.
    EXPECT_TRUE(f.memo.lines.last().startsWith("INSERT INTO SPEINFO (ID,TIPODOC,NRGRUPPO,"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM SPEINFO"), "0");
}

// Each case sets the rule and sigla used to recognise Italian customers. It expects one anomaly
// dialog listing the customers on which the host's count and the spesometro's count disagree, as
// the comments of the cases say.
TEST_F(Spe2011Groups, TheCountCheckBuildsAValidStatementForEverySetting) {
    f.customer({"C2", "01234560025", {}, "ITALIA", "ITA"});
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM1"});
    f.customer({"C4", {}, {}, "ITALIA", "IT"});         // no identifiers: not counted by the spesometro
    f.customer({"C7", "01234560033", {}, "ITALY", {}}); // Italian by name only
    for (const char* code : {"C2", "C3", "C4", "C7"})
        f.add({QString("R") + code, QDate(2024, 3, 1), code, {}, dec("10")});
    struct Case {
        const char* riconoscimento;
        const char* sigla;
        QStringList listed;
    } cases[] = {
        {"0", "IT", {"C2", "C7"}}, // the host counts C1, C4; the spesometro C1, C2, C7
        {"1", "SM", {"C4"}},       // the host counts every customer but those of SM and CH
        {"", "", {"C3", "C4"}},    // no rule: every customer
        {"0", "", {"C3", "C4"}},   // a rule without sigla: every customer
        {"7", "IT", {"C3", "C4"}}, // an unknown rule: every customer
    };
    for (const Case& c : cases) {
        f.setting("RiconoscimentoCli", c.riconoscimento);
        f.setting("SiglaCli", c.sigla);
        f.dialogs.anomalies.clear();
        const GroupOutcome outcome = f.groupYear("2024");
        EXPECT_TRUE(outcome.committed)
            << c.riconoscimento << "/" << c.sigla << " " << outcome.stopMessage.toStdString();
        ASSERT_EQ(f.dialogs.anomalies.size(), 1) << c.riconoscimento << "/" << c.sigla;
        QStringList listed;
        // Each line after the heading starts with the customer code in its first ten characters.
        // Blank lines are dropped by the split.
        for (const QString& line : f.dialogs.anomalies.first().split("\r\n", Qt::SkipEmptyParts).mid(1))
            listed << line.left(10).trimmed();
        EXPECT_EQ(listed, c.listed) << c.riconoscimento << "/" << c.sigla;
    }
    // "No" ends the run before any group.
    f.dialogs.anomalyAnswer = false;
    // R2 of 4000 for C1 would form a group on its own, so an empty SPEINFO shows that the refusal
    // stopped the run before any group was written.
    f.add({"R2", QDate(2024, 3, 1), "C1", {}, dec("4000")});
    const GroupOutcome refused = f.groupYear("2024");
    EXPECT_FALSE(refused.committed);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM SPEINFO"), "0");
    // Counts that agree are said so.
    f.setting("RiconoscimentoCli", "0");
    f.setting("SiglaCli", "IT");
    // Giving C2, C4 and C7 the code IT, the nation ITALIA and a VAT number makes the two counts
    // agree. So only the success message is expected, and no anomaly dialog.
    f.execute("UPDATE CLIENTI SET CODICEPAESE='IT', NAZIONE='ITALIA', PI='01234560041' WHERE CODICE IN "
              "('C2','C4','C7')");
    f.ui.clear();
    f.dialogs.anomalies.clear();
    f.groupYear("2024");
    EXPECT_TRUE(f.ui.wasShown("Conteggio congruenza numero clienti italiani ok"));
    EXPECT_TRUE(f.dialogs.anomalies.isEmpty());
}

// The consistency check runs on SPEINFO rows inserted by hand. The resident row of C1 gets its VAT
// number, fiscal code and the date of R1 filled in. The row of C3 ends with no identifiers and
// keeps its date. The row naming an unknown customer C9 and registration R9 stays empty, and both
// are reported in the memo.
TEST_F(Spe2011Groups, ConsistencyCheckFillsOnlyTheRowsOfItsKind) {
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("100")});
    f.speinfo({{"CODICEREGISTRAZIONE", "R1"}, {"CODICECLIENTE", "C1"}, {"NONRESIDENTE_BL", "0"}});
    f.speinfo({{"CODICEREGISTRAZIONE", "R1"},
               {"CODICECLIENTE", "C3"},
               {"NONRESIDENTE_BL", "1"},
               {"PIESTERA", "SM12345"},
               {"DATAREGISTRAZIONE", QDate(2024, 3, 1)}});
    f.speinfo({{"CODICEREGISTRAZIONE", "R9"}, {"CODICECLIENTE", "C9"}});
    f.groups().VerificaRegolarita();
    EXPECT_EQ(
        f.rows("SELECT CODICECLIENTE, PICLIENTE, CFCLIENTE, DATAREGISTRAZIONE FROM SPEINFO ORDER BY ID"),
        QStringList({"C1|01234560017|RSSMRA85T10A562S|01/03/2024", "C3|<null>|<null>|01/03/2024",
                     "C9|<null>|<null>|<null>"}));
    EXPECT_TRUE(f.memo.lines.contains("Il cliente C9 non è stato trovato"));
    EXPECT_TRUE(f.memo.lines.contains("La registrazione R9 non è stata trovata"));
    // The check ends with this message even when it has reported missing data.
    EXPECT_TRUE(f.ui.wasShown("Consolidamento effettuato"));

    // Without the row of C9, nothing is left to report.
    f.execute("DELETE FROM SPEINFO WHERE CODICECLIENTE='C9'");
    f.ui.clear();
    f.groups().VerificaRegolarita();
    EXPECT_TRUE(f.ui.wasShown("Nessuna irregolarità riscontrata"));
}

// The preview opens with the three registrations of C1. Dropping R1 leaves 2500 + 0 = 2500,
// refused as below the threshold. Taking R1 back and dropping the zero R3 leaves 2000 + 2500 =
// 4500, which is created with R2 as reference and the payment mode 3 of the options.
TEST_F(Spe2011Groups, ThePreviewPicksTheRegistrationsOfOneCounterpart) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000"), dec("0")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("2500"), dec("0")});
    f.add({"R3", QDate(2024, 5, 1), "C1", {}, dec("0"), dec("0")});
    // The user drops R1 (below the threshold: refused), takes it back, drops R3 and creates the group.
    QStringList seen;
    // The callback stands for the user. Its return value is the dialog's answer, true only when
    // creaGruppo reported a created group.
    f.dialogs.onPreview = [&](GroupPreview& preview) {
        seen << QString::number(preview.table().recordCount());
        preview.toggle(0);
        seen << GroupPreview::message(preview.creaGruppo());
        preview.toggle(0);
        preview.toggle(2);
        return preview.creaGruppo() == GroupPreview::Outcome::Created;
    };
    GroupOptions options;
    options.modalitaPagamento = "3";
    const GroupOutcome outcome = f.groups().ElabGruppi("2024", ElaborazioneGruppi::kCliente, kPi, options);
    ASSERT_TRUE(outcome.committed);
    // "3" is the number of rows shown, and the second entry is the message of the refused attempt.
    EXPECT_EQ(seen, QStringList({"3", GroupPreview::kBelowThreshold}));
    EXPECT_EQ(groups(), QStringList({"1|CLI C1 2024|4500,00|R2|R1|F|2000,00|0,00|3|01234560017|0",
                                     "1|CLI C1 2024|4500,00|R2|R2|F|2500,00|0,00|3|01234560017|0"}));
    // The value typed is also looked for among the foreign VAT numbers: none there.
    EXPECT_TRUE(
        f.ui.wasShown("Nessun dato valido per questo cliente.\r\nSi consiglia di controllare anche il valore "
                      "nel campo CODICEPAESE"));
}

// With R1 of 4000 and R2 of 0, the reference of the created group must be R1, never the zero
// registration.
TEST_F(Spe2011Groups, ThePreviewNeverTakesAZeroRegistrationAsReference) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("4000"), dec("0")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("0"), dec("0")});
    QString reference;
    f.dialogs.onPreview = [&](GroupPreview& preview) {
        const bool created = preview.creaGruppo() == GroupPreview::Outcome::Created;
        reference = preview.reference();
        return created;
    };
    ASSERT_TRUE(f.groups().ElabGruppi("2024", ElaborazioneGruppi::kCliente, kPi, {}).committed);
    EXPECT_EQ(reference, "R1");

    // Only zero amounts selected: no group, whatever the force flag.
    GroupPreview preview(Threshold("3000", false), true);
    // Dropping the first row leaves only the zero registration, which gives AllZero although
    // forzaSoglia is on; deselecting all gives NoneSelected. Answering false cancels, so nothing
    // is written.
    f.dialogs.onPreview = [&](GroupPreview& p) {
        p.toggle(0);
        EXPECT_EQ(p.creaGruppo(), GroupPreview::Outcome::AllZero);
        p.selectAll(false);
        EXPECT_EQ(p.creaGruppo(), GroupPreview::Outcome::NoneSelected);
        return false;
    };
    // Removes the group of the first part, so R1 and R2 are offered again.
    f.execute("DELETE FROM SPEINFO");
    GroupOptions forced;
    forced.forzaSoglia = true;
    const GroupOutcome cancelled = f.groups().ElabGruppi("2024", ElaborazioneGruppi::kCliente, kPi, forced);
    EXPECT_FALSE(cancelled.committed);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM SPEINFO"), "0");
}

// A VAT number that matches no supplier gives, in order, the start question, the no-data notice
// twice and the completion message, with no group.
TEST_F(Spe2011Groups, NoCounterpartForTheValueTyped) {
    f.groups().ElabGruppi("2024", ElaborazioneGruppi::kFornitore, "99999999999", {});
    EXPECT_EQ(f.ui.texts(),
              QStringList({"Avviare la creazione dei gruppi?",
                           "Nessun dato valido per questo fornitore.\r\nSi consiglia di controllare "
                           "anche il valore nel campo NAZIONE e CODICEPAESE",
                           "Nessun dato valido per questo fornitore.\r\nSi consiglia di controllare "
                           "anche il valore nel campo NAZIONE e CODICEPAESE",
                           "Elaborazione completata"}));
}

// infoGruppi returns a statement with the typed values as bound values rather than in its text.
// With every filter empty two values are bound; with the two filters filled, four. A typed value
// with a quote does not reach the text, and the group filter "1 OR 1=1" gives no statement at all.
TEST_F(Spe2011Groups, TheGroupBrowserStatementBindsWhatIsTyped) {
    const std::optional<BoundSql> all = ElaborazioneGruppi::infoGruppi("2024", "", "", "");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->values().size(), 2);
    const std::optional<BoundSql> narrowed = ElaborazioneGruppi::infoGruppi("2024", "0123'", "", "12");
    ASSERT_TRUE(narrowed);
    EXPECT_FALSE(narrowed->text().contains("0123"));
    EXPECT_EQ(narrowed->values().size(), 4);
    EXPECT_FALSE(ElaborazioneGruppi::infoGruppi("2024", "", "", "1 OR 1=1"));
}

} // namespace

// A second user on the same archive groups the year while the fixture's confirmation question is
// still open. Both runs commit, but the fixture's run finds R1 and R2 already in group 1 and
// creates nothing, so each registration is grouped once.
TEST_F(Spe2011Groups, TwoUsersWhoBothAnswerYesGroupTheRegistrationsOnce) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000"), dec("440")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("2000"), dec("440")});
    OtherUser lucia(f);
    // Lucia groups the year while Mario's question is on screen.
    f.ui.beforeNextAnswer([&] { EXPECT_EQ(lucia.groupYear("2024").groupsCreated, 1); });
    const GroupOutcome mario = f.groupYear("2024");
    EXPECT_TRUE(mario.committed);
    EXPECT_EQ(mario.groupsCreated, 0);
    EXPECT_EQ(mario.alreadyGrouped, 2);
    EXPECT_EQ(groupedRegistrations(), QStringList({"1:R1", "1:R2"}));
}

// The other user holds the archive run lock under the label "consolidamento spesometro" before the
// fixture's run gets its answer. The run does not start, the last text names the held run and its
// user, and no registration is grouped.
TEST_F(Spe2011Groups, AUserTheRunLockRefusesIsToldWhoHoldsItAndNothingIsWritten) {
    f.add({"R1", QDate(2024, 3, 1), "C1", {}, dec("2000"), dec("440")});
    f.add({"R2", QDate(2024, 4, 1), "C1", {}, dec("2000"), dec("440")});
    OtherUser lucia(f);
    brivalo::runs::ArchiveRunLock luciasRun(*lucia.transaction, {"LUCIA", "PC-CASA"});
    f.ui.beforeNextAnswer([&] { luciasRun.enter("consolidamento spesometro"); });
    const GroupOutcome refused = f.groupYear("2024");
    EXPECT_FALSE(refused.ran);
    EXPECT_TRUE(f.ui.texts().last().startsWith("Un'altra elaborazione è in corso sull'archivio di questa "
                                               "ditta: consolidamento spesometro avviata dall'utente LUCIA"))
        << f.ui.texts().last().toStdString();
    EXPECT_TRUE(groupedRegistrations().isEmpty());
    // The lock is left only after the checks, so it is held for the whole of the refused run.
    luciasRun.leave();
}
