// The journal acquisition on a real archive with Paradox source tables: values written,
// every check and its log line, the duplicate test, failed writes undone per registration,
// the summary, the log file and the message at the end.
#include "AcquisitionFixture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;

namespace {

// The registration date of most cases. It appears as 05/03/2024 in the log lines.
const QDate kDay(2024, 3, 5);

// Drops the opening line only when it starts with "Acquisizione " and is exactly 32 characters
// long. The header "Acquisizione Prima Nota" has 23 characters, so it is kept.
QStringList withoutTimeLine(QStringList lines) {
    if (!lines.isEmpty() && lines.first().startsWith("Acquisizione ") && lines.first().size() == 32)
        lines.removeFirst();
    return lines;
}

// Eight lines: a blank, the title, five totals and a closing blank. The mode without
// customer/supplier checks logs a shorter block with neither the invalid nor the excluded total.
QStringList summary(qint64 acquired, qint64 invalid, qint64 present, qint64 excluded, qint64 failed) {
    return {"",
            "Riepilogo acquisizione Prima Nota:",
            "Totale record acquisiti: " + QString::number(acquired),
            "Totale record non validi: " + QString::number(invalid),
            "Totale record già presenti: " + QString::number(present),
            "Totale record con causale esclusa: " + QString::number(excluded),
            "Totale record falliti: " + QString::number(failed),
            ""};
}

// Each acquire call builds a new engine from the fixture. By default it covers all of 2024 with
// checks and the default commit policy.
class JournalTest : public ::testing::Test {
protected:
    void writeJournal(const QList<Row>& headers, const QList<Row>& lines) {
        writePnota(f.workingFolder(), headers);
        writePnotamov(f.workingFolder(), lines);
    }
    ActionOutcome acquire(JournalMode mode = JournalMode::WithChecks, const QString& from = "01/01/2024",
                          const QString& to = "31/12/2024", runs::CommitPolicy policy = {}) {
        return f.engine(policy).AcquisisciPrimaNota(from, to, mode);
    }

    AcquisitionFixture f;
};

} // namespace

TEST_F(JournalTest, ARegistrationIsWrittenWithTheValuesOfTheArchiveTables) {
    // Values not given in the overrides are the ones registration() supplies for number 17.
    writeJournal({registration("R1", kDay, "17",
                               {{"DescrizioneSupplementare", "Saldo *VAR AP* l'IVA"},
                                {"NDocumento", "A'7"},
                                {"DataDocumento", QDate(2024, 3, 1)},
                                {"Importo", 1234.56},
                                {"Imponibile", 1011.93},
                                {"Cambio", 1.2345},
                                {"CodiceFornitore", "F9"},
                                {"Pagamento", QVariant()}})},
                 {journalLine("R1", 1, {{"DescrizioneSupplementare", "dell'anno"}, {"Imposta", 0.0}}),
                  journalLine("R1", 2, {{"CodiceIva", "0"}, {"Imponibile", QVariant()}})});
    const ActionOutcome outcome = acquire();
    ASSERT_TRUE(outcome.journal);
    EXPECT_EQ(outcome.journal->acquired, 1);
    // Apostrophes in the description texts come back as ´ while NDocumento keeps its own. Cambio
    // 1.2345 reads back as 1,235, and the null Pagamento stays null.
    EXPECT_EQ(
        f.rows(
            "SELECT DATAREGISTRAZIONE, NREGISTRAZIONE, ESERCIZIO, CAUSALE, DESCRIZIONESUPPLEMENTARE, "
            "NDOCUMENTO, DATADOCUMENTO, TIPOREGISTROIVA, NREGISTROIVA, NPROTOCOLLO, CODICECLIENTE, "
            "CODICEFORNITORE, IMPORTO, IMPONIBILE, DIVISA, CAMBIO, PAGAMENTO, NRIGABOLLATO, CODICEINTERNO, "
            "FLAGCLIFOR FROM PNOTA"),
        QStringList{
            QString::fromUtf8("05/03/2024|17|2024|FV|Saldo *VAR AP* l´IVA|A'7|01/03/2024|V|1|17|C1|F9|"
                              "1234,56|1011,93|EUR|1,235|<null>|17|R1|0")});
    // The second line keeps its null Imponibile and stores VAT code 0 as given.
    EXPECT_EQ(f.rows("SELECT CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, CODICEIVA, IMPOSTA, "
                     "IMPORTOTOTALE, DESCRIZIONESUPPLEMENTARE FROM PNOTAMOV ORDER BY NRIGA"),
              (QStringList{QString::fromUtf8("R1|1|40101|D|100,00|22|0,00|122,00|dell´anno"),
                           "R1|2|40102|A|<null>|0|22,00|122,00|riga 2"}));
    // No check failed, so the log holds only the header and a summary with one record acquired.
    EXPECT_EQ(withoutTimeLine(f.memo.lines),
              (QStringList{"Acquisizione Prima Nota", ""} + summary(1, 0, 0, 0, 0)));
    // The user is asked to confirm before anything runs, then told the run completed.
    EXPECT_EQ(f.ui.texts(), (QStringList{"Procedere con l'acquisizione?", "Elaborazione completata"}));
}

namespace {

// One row of the check table. Each case runs on a fresh fixture with registration "R1" numbered 5
// on kDay.
struct CheckCase {
    const char* name;
    Row header;                 // overrides of the valid registration "5"
    QList<Row> lines;           // lines of R1; empty: no lines
    QString causale1, causale2; // parameters
    bool acquired;
    // The invalid count equals the number of reasons logged, not the number of registrations: one
    // registration with four reasons counts 4.
    qint64 invalid;
    qint64 excluded;
    QStringList reasons; // after "La registrazione n° 5 del 05/03/2024 non "
};

QList<Row> oneLine(const Row& overrides = {}) {
    return {journalLine("R1", 1, overrides)};
}

} // namespace

TEST_F(JournalTest, ChecksOfVatRegistrationsCausaliAndNonVatRegistrations) {
    const QVariant empty;
    // A causale matching causale1 or causale2 counts as excluded, yet the registration is still
    // written without the checks. For example, "excluded by CAUSALE2" has no lines and no customer
    // and is still acquired. A registration with no type, number or protocol, or with protocol
    // "0", is not a VAT registration, so its VAT checks do not apply.
    const CheckCase cases[] = {
        {"valid", {}, oneLine(), "", "", true, 0, 0, {}},
        {"excluded by CAUSALE1 without protocol",
         {{"NProtocollo", empty}},
         oneLine(),
         "FV",
         "",
         true,
         0,
         1,
         {}},
        {"excluded by CAUSALE2",
         {{"NProtocollo", empty}, {"CodiceCliente", empty}},
         {},
         "XX",
         "FV",
         true,
         0,
         1,
         {}},
        {"empty CAUSALE1 excludes nothing",
         {{"Causale", empty}, {"NProtocollo", empty}},
         oneLine(),
         "",
         "",
         false,
         1,
         0,
         {"presenta un Numero Protocollo"}},
        {"type without number, protocol and counterpart",
         {{"NRegistroIva", empty}, {"NProtocollo", empty}, {"CodiceCliente", empty}},
         oneLine(),
         "",
         "",
         false,
         3,
         0,
         {"presenta un Numero Registro Iva", "presenta un Numero Protocollo",
          "è riferita a nessun cliente o fornitore"}},
        {"no type, number or protocol: not a VAT registration",
         {{"TipoRegistroIva", empty},
          {"NRegistroIva", empty},
          {"NProtocollo", empty},
          {"CodiceCliente", empty}},
         {},
         "",
         "",
         true,
         0,
         0,
         {}},
        {"no type or number and protocol 0: not a VAT registration",
         {{"TipoRegistroIva", empty}, {"NRegistroIva", empty}, {"NProtocollo", "0"}},
         oneLine({{"CodiceIva", "0"}}),
         "",
         "",
         true,
         0,
         0,
         {}},
        {"protocol 0 in a VAT registration",
         {{"NProtocollo", "0"}},
         oneLine(),
         "",
         "",
         false,
         1,
         0,
         {"presenta un Numero Protocollo"}},
        {"no type",
         {{"TipoRegistroIva", empty}},
         oneLine(),
         "",
         "",
         false,
         1,
         0,
         {"presenta un Tipo Registro Iva"}},
        {"lines all with VAT code 0 or empty",
         {},
         {journalLine("R1", 1, {{"CodiceIva", "0"}}), journalLine("R1", 2, {{"CodiceIva", empty}})},
         "",
         "",
         false,
         1,
         0,
         {"riporta nessun Codice Iva tra i movimenti"}},
        {"no lines at all", {}, {}, "", "", false, 1, 0, {"riporta nessun Codice Iva tra i movimenti"}},
        {"supplier only",
         {{"CodiceCliente", empty}, {"CodiceFornitore", "F1"}},
         oneLine(),
         "",
         "",
         true,
         0,
         0,
         {}},
        {"everything missing but the type",
         {{"NRegistroIva", empty}, {"NProtocollo", empty}, {"CodiceCliente", empty}},
         {},
         "",
         "",
         false,
         4,
         0,
         {"presenta un Numero Registro Iva", "presenta un Numero Protocollo",
          "è riferita a nessun cliente o fornitore", "riporta nessun Codice Iva tra i movimenti"}},
    };
    // The trace names the failing case. A new fixture per case keeps archives, memo and UI texts
    // from mixing between cases.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcquisitionFixture local;
        writePnota(local.workingFolder(), {registration("R1", kDay, "5", c.header)});
        writePnotamov(local.workingFolder(), c.lines);
        local.parameters.causale1 = c.causale1;
        local.parameters.causale2 = c.causale2;
        const ActionOutcome outcome =
            local.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
        ASSERT_TRUE(outcome.journal);
        EXPECT_EQ(outcome.journal->acquired, c.acquired ? 1 : 0);
        EXPECT_EQ(outcome.journal->invalid, c.invalid);
        EXPECT_EQ(outcome.journal->excludedCausale, c.excluded);
        EXPECT_EQ(local.scalar("SELECT COUNT(*) FROM PNOTA"), c.acquired ? "1" : "0");
        // Lines are written only with their acquired registration. A rejected or line-less case
        // leaves PNOTAMOV empty.
        EXPECT_EQ(local.scalar("SELECT COUNT(*) FROM PNOTAMOV"),
                  QString::number(c.acquired ? c.lines.size() : 0));
        QStringList expected{"Acquisizione Prima Nota", ""};
        for (const QString& reason : c.reasons)
            expected << "La registrazione n° 5 del 05/03/2024 non " + reason;
        expected += summary(c.acquired ? 1 : 0, c.invalid, 0, c.excluded, 0);
        EXPECT_EQ(withoutTimeLine(local.memo.lines), expected);
        // Invalid registrations do not turn the final message into a failure.
        EXPECT_EQ(local.ui.texts().last(), "Elaborazione completata");
    }
}

TEST_F(JournalTest, ProtocolZeroIsStoredAsZeroOrNullWithConvNull) {
    // R1 has excluded causale GC with protocol 0, and R2 is not a VAT registration with protocol
    // 0. Both store their protocol as 0 when convNull is "0" and as NULL when it is "1". R3's
    // empty protocol is NULL either way.
    for (const char* convNull : {"0", "1"}) {
        AcquisitionFixture local;
        const QVariant empty;
        writePnota(local.workingFolder(),
                   {registration("R1", kDay, "1", {{"Causale", "GC"}, {"NProtocollo", "0"}}),
                    registration("R2", kDay, "2",
                                 {{"TipoRegistroIva", empty}, {"NRegistroIva", empty}, {"NProtocollo", "0"}}),
                    registration("R3", kDay, "3", {{"Causale", "GC"}, {"NProtocollo", empty}})});
        writePnotamov(local.workingFolder(),
                      {journalLine("R1", 1), journalLine("R2", 1), journalLine("R3", 1)});
        local.parameters.causale1 = "GC";
        local.parameters.convNull = convNull;
        // The range is a single day, which still includes every registration dated kDay.
        local.engine().AcquisisciPrimaNota("05/03/2024", "05/03/2024", JournalMode::WithChecks);
        const QString zero = QString(convNull) == "1" ? "<null>" : "0";
        EXPECT_EQ(local.rows("SELECT CODICEINTERNO, NPROTOCOLLO FROM PNOTA ORDER BY CODICEINTERNO"),
                  (QStringList{"R1|" + zero, "R2|" + zero, "R3|<null>"}))
            << convNull;
    }
}

TEST_F(JournalTest, RangeIsInclusiveAndRegistrationsFollowTheirDates) {
    const QVariant empty;
    // Internal codes in the opposite order of the dates; all without protocol, so each is logged.
    writeJournal({registration("A", QDate(2024, 2, 1), "4", {{"NProtocollo", empty}}),
                  registration("B", QDate(2024, 1, 31), "3", {{"NProtocollo", empty}}),
                  registration("C", QDate(2024, 1, 15), "2", {{"NProtocollo", empty}}),
                  registration("D", QDate(2024, 1, 1), "1", {{"NProtocollo", empty}}),
                  registration("E", QDate(2023, 12, 31), "9", {{"NProtocollo", empty}})},
                 {});
    const ActionOutcome outcome = acquire(JournalMode::WithChecks, "01/01/2024", "01/02/2024");
    EXPECT_EQ(outcome.journal->selected, 4);
    // Skips the header and the blank line. In "La registrazione n° N del DD/MM/YYYY …",
    // space-separated token 3 is the number and token 5 is the date, so the order checked is the
    // order of the dates.
    const QStringList lines = withoutTimeLine(f.memo.lines).mid(2, 8);
    QStringList numbers;
    for (const QString& line : lines)
        if (line.endsWith("presenta un Numero Protocollo"))
            numbers << line.section(' ', 3, 3) + " " + line.section(' ', 5, 5);
    EXPECT_EQ(numbers, (QStringList{"1 01/01/2024", "2 15/01/2024", "3 31/01/2024", "4 01/02/2024"}));
}

TEST_F(JournalTest, EmptyRangeLogsTheHeaderAndASummaryOfZeros) {
    writeJournal({registration("R1", kDay, "1")}, {journalLine("R1", 1)});
    acquire(JournalMode::WithChecks, "01/01/2025", "31/12/2025");
    // Eleven lines: the 32-character opening line, the header, a blank and the eight summary
    // lines.
    EXPECT_EQ(f.memo.lines.size(), 11);
    EXPECT_TRUE(f.memo.lines.first().startsWith("Acquisizione "));
    EXPECT_EQ(withoutTimeLine(f.memo.lines),
              (QStringList{"Acquisizione Prima Nota", ""} + summary(0, 0, 0, 0, 0)));
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
}

// The parameter chooses whether the archive is created with its indexes.
class SecondRunTest : public ::testing::TestWithParam<bool> {};

// On the first run R1, R2 and R4 are written. R5 has R4's date and number, so it counts as
// present, and R3, without a protocol, is invalid. On the second run the three written ones plus
// R5 give 4 present.
TEST_P(SecondRunTest, SecondRunOverTheSameRangeAcquiresNothingAndCountsThePresentOnes) {
    AcquisitionFixture f(GetParam());
    const QVariant empty;
    writePnota(f.workingFolder(),
               {registration("R1", kDay, "1"), registration("R2", kDay, "2"),
                registration("R3", kDay, "3", {{"NProtocollo", empty}}),
                // the same date and number twice in the host: the second is present
                registration("R4", kDay.addDays(1), "4"), registration("R5", kDay.addDays(1), "4")});
    writePnotamov(f.workingFolder(), {journalLine("R1", 1), journalLine("R2", 1), journalLine("R2", 2),
                                      journalLine("R3", 1), journalLine("R4", 1), journalLine("R5", 1)});
    ActionOutcome first = f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    EXPECT_EQ(first.journal->acquired, 3);
    EXPECT_EQ(first.journal->alreadyPresent, 1);
    EXPECT_EQ(first.journal->invalid, 1);
    const QStringList headers = f.rows("SELECT * FROM PNOTA ORDER BY CODICEINTERNO");
    const QStringList lines = f.rows("SELECT * FROM PNOTAMOV ORDER BY CODICEREGISTRAZIONE, NRIGA");

    ActionOutcome second =
        f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    EXPECT_EQ(second.journal->acquired, 0);
    EXPECT_EQ(second.journal->alreadyPresent, 4);
    EXPECT_EQ(second.journal->invalid, 1);
    // After the opening line is dropped, the memo holds the header, a blank and R3's reason,
    // followed by the summary of the second run only.
    EXPECT_EQ(withoutTimeLine(f.memo.lines).mid(3), summary(0, 1, 4, 0, 0));
    // SELECT * row texts must match the first run's exactly, so nothing is rewritten or added.
    EXPECT_EQ(f.rows("SELECT * FROM PNOTA ORDER BY CODICEINTERNO"), headers);
    EXPECT_EQ(f.rows("SELECT * FROM PNOTAMOV ORDER BY CODICEREGISTRAZIONE, NRIGA"), lines);
}

// R1, R2 and R4 have no registration number. R1 and R2 share a day and must still be written as
// two registrations and found again as two.
TEST_P(SecondRunTest, ARegistrationWithoutANumberIsFoundAgainAndTwoOfOneDayStayTwo) {
    AcquisitionFixture f(GetParam());
    auto unnumbered = [](const QString& code, const QDate& day) {
        return registration(code, day, "",
                            {{"NRegistrazione", QVariant()}, {"NProtocollo", 1}, {"NRigaBollato", 1}});
    };
    writePnota(f.workingFolder(), {unnumbered("R1", kDay), unnumbered("R2", kDay),
                                   registration("R3", kDay, "3"), unnumbered("R4", kDay.addDays(1))});
    writePnotamov(f.workingFolder(),
                  {journalLine("R1", 1), journalLine("R2", 1), journalLine("R3", 1), journalLine("R4", 1)});
    const ActionOutcome first =
        f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithoutCliForChecks);
    EXPECT_EQ(first.journal->acquired, 4);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA WHERE NREGISTRAZIONE IS NULL"), "3");

    const ActionOutcome second =
        f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithoutCliForChecks);
    EXPECT_EQ(second.journal->acquired, 0);
    EXPECT_EQ(second.journal->alreadyPresent, 4);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "4");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTAMOV"), "4");
}

// Every SecondRunTest runs once with archive indexes and once without.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutArchiveIndexes, SecondRunTest, ::testing::Values(true, false));

// Without customer/supplier checks, R1, which lacks a protocol and a customer, is written. R2,
// whose causale GC matches causale1, is written too and not counted as excluded. Both get
// FLAGCLIFOR 1.
TEST_F(JournalTest, WithoutCustomerSupplierChecksEveryRegistrationIsWrittenWithFlagOne) {
    const QVariant empty;
    writeJournal({registration("R1", kDay, "1", {{"NProtocollo", empty}, {"CodiceCliente", empty}}),
                  registration("R2", kDay, "2", {{"Causale", "GC"}})},
                 {journalLine("R2", 1, {{"CodiceIva", "0"}})});
    f.parameters.causale1 = "GC";
    const ActionOutcome outcome = acquire(JournalMode::WithoutCliForChecks);
    EXPECT_EQ(outcome.journal->acquired, 2);
    EXPECT_EQ(outcome.journal->excludedCausale, 0);
    EXPECT_EQ(f.rows("SELECT CODICEINTERNO, FLAGCLIFOR FROM PNOTA ORDER BY 1"),
              (QStringList{"R1|1", "R2|1"}));
    EXPECT_EQ(withoutTimeLine(f.memo.lines),
              (QStringList{"Acquisizione Prima Nota", "", "",
                           "Riepilogo acquisizione Prima Nota:", "Totale record acquisiti: 2",
                           "Totale record già presenti: 0", "Totale record falliti: 0", ""}));
    acquire(JournalMode::WithoutCliForChecks);
    // In this mode the acquired and already-present totals sit at positions 4 and 5, after the
    // extra blank and the title.
    EXPECT_EQ(withoutTimeLine(f.memo.lines).mid(4, 2),
              (QStringList{"Totale record acquisiti: 0", "Totale record già presenti: 2"}));
}

class FailedWriteTest : public ::testing::TestWithParam<int> {};

// A line that the archive refuses undoes only its own registration, whatever the batch size;
// the failure is counted, logged with the statement, and reported at the end although the
// last registration of the run was written.
TEST_P(FailedWriteTest, AFailedLineRollsBackOnlyItsRegistration) {
    // Batch sizes 1, 2 and 1000 all leave the same result: R2 is undone alone while R1 and R3 stay
    // written.
    AcquisitionFixture f;
    // The check constraint makes the archive refuse R2's second line, whose account is 'ROTTO'.
    f.execute("ALTER TABLE PNOTAMOV ADD CONSTRAINT RIGA_NON_ROTTA CHECK (CONTO <> 'ROTTO')");
    writePnota(f.workingFolder(),
               {registration("R1", kDay, "1"), registration("R2", kDay, "2"), registration("R3", kDay, "3")});
    writePnotamov(f.workingFolder(),
                  {journalLine("R1", 1), journalLine("R2", 1), journalLine("R2", 2, {{"Conto", "ROTTO"}}),
                   journalLine("R2", 3), journalLine("R3", 1)});
    // The parameter is the first value of the commit policy and 60000 the second.
    const ActionOutcome outcome =
        f.engine({GetParam(), 60000})
            .AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    EXPECT_EQ(outcome.journal->acquired, 2);
    EXPECT_EQ(outcome.journal->failed, 1);
    EXPECT_EQ(f.rows("SELECT CODICEINTERNO FROM PNOTA ORDER BY 1"), (QStringList{"R1", "R3"}));
    EXPECT_EQ(f.rows("SELECT CODICEREGISTRAZIONE, NRIGA FROM PNOTAMOV ORDER BY 1, 2"),
              (QStringList{"R1|1", "R3|1"}));
    const QStringList log = withoutTimeLine(f.memo.lines);
    ASSERT_GE(log.size(), 4);
    // The reason names the refused line by its number. The next log line holds the failing INSERT
    // with every value quoted as text.
    EXPECT_EQ(log[2],
              QString::fromUtf8("La registrazione n° 2 del 05/03/2024 non è possibile acquisirla a causa di "
                                "un errore nei movimenti (riga n° 2)"));
    EXPECT_TRUE(log[3].startsWith("INSERT INTO PNOTAMOV(CODICEREGISTRAZIONE,NRIGA,CONTO,"))
        << log[3].toStdString();
    EXPECT_TRUE(log[3].contains("VALUES('R2','2','ROTTO','A','100','22','22','122','riga 2')"))
        << log[3].toStdString();
    EXPECT_EQ(log.mid(4), summary(2, 0, 0, 0, 1));
    // One failed registration turns the final message into a warning that points to the log file.
    EXPECT_EQ(f.ui.texts().last(),
              "Elaborazione completata con errori:\n- 1 registrazione di prima nota non acquisita\n"
              "Il dettaglio è nel file " +
                  f.parameters.logAcquisizioni);
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Warning);

    // Running again completes nothing more (the refused line is still refused) and loses nothing.
    const ActionOutcome again = f.engine({GetParam(), 60000})
                                    .AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    // On the second run R1 and R3 are present, and R2 fails again at the same line. PNOTAMOV still
    // holds only their two lines.
    EXPECT_EQ(again.journal->alreadyPresent, 2);
    EXPECT_EQ(again.journal->failed, 1);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTAMOV"), "2");
}

// Batch sizes of one registration, two, and more than the whole run.
INSTANTIATE_TEST_SUITE_P(BatchSizes, FailedWriteTest, ::testing::Values(1, 2, 1000));

TEST_F(JournalTest, AFailedHeaderWritesNothingOfItsRegistration) {
    // The constraint refuses R2's header, so neither of R2's two lines is written.
    f.execute("ALTER TABLE PNOTA ADD CONSTRAINT NUMERO_VALIDO CHECK (NREGISTRAZIONE <> '2')");
    writeJournal({registration("R1", kDay, "1"), registration("R2", kDay, "2")},
                 {journalLine("R1", 1), journalLine("R2", 1), journalLine("R2", 2)});
    const ActionOutcome outcome = acquire();
    EXPECT_EQ(outcome.journal->acquired, 1);
    EXPECT_EQ(outcome.journal->failed, 1);
    EXPECT_EQ(f.rows("SELECT CODICEREGISTRAZIONE FROM PNOTAMOV"), QStringList{"R1"});
    const QStringList log = withoutTimeLine(f.memo.lines);
    // A refused header gives a reason without the "nei movimenti" part that a refused line adds.
    EXPECT_EQ(log[2],
              QString::fromUtf8("La registrazione n° 2 del 05/03/2024 non è possibile acquisirla a causa di "
                                "un errore"));
    EXPECT_TRUE(log[3].startsWith("INSERT INTO PNOTA(DATAREGISTRAZIONE,NREGISTRAZIONE,"))
        << log[3].toStdString();
    // The logged statement shows the registration date as 03/05/2024, in month-first order.
    EXPECT_TRUE(log[3].contains("VALUES('03/05/2024','2','2024','FV',")) << log[3].toStdString();
}

TEST_F(JournalTest, LogFileIsWindows1252WithCrLfAndHoldsTheLastRunOnly) {
    // A line from an earlier run is left in the log file to show that the new run replaces the
    // file's contents.
    QDir().mkpath(f.hostFolder() + "/Log");
    {
        QFile old(f.logPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("riga di una corsa precedente\r\n");
    }
    const QVariant empty;
    writeJournal({registration("R1", kDay, "1", {{"NProtocollo", empty}})}, {journalLine("R1", 1)});
    acquire();
    const QByteArray bytes = f.logBytes();
    EXPECT_FALSE(bytes.contains("precedente"));
    EXPECT_TRUE(bytes.startsWith("Acquisizione "));
    // In the file, ° and à are the single Windows-1252 bytes B0 and E0.
    EXPECT_TRUE(bytes.contains(
        "\r\nAcquisizione Prima Nota\r\n\r\nLa registrazione n\xB0 1 del 05/03/2024 non presenta "
        "un Numero Protocollo\r\n"));
    EXPECT_TRUE(bytes.contains("Totale record gi\xE0 presenti: 0\r\n"));
    EXPECT_TRUE(bytes.endsWith("Totale record falliti: 0\r\n\r\n"));
    // Blank lines appear as CR LF CR LF, so two bare LFs in a row would mean a line ended without
    // CR.
    EXPECT_FALSE(bytes.contains("\n\n")); // every line ends with CR LF
    // Splitting on CR LF leaves an empty last element after the final line end; without it the
    // file's lines equal the memo's.
    QStringList fileLines = f.logText().split("\r\n");
    fileLines.removeLast();
    EXPECT_EQ(fileLines, f.memo.lines);
}

TEST_F(JournalTest, LogFolderIsCreatedWhenMissing) {
    writeJournal({}, {});
    // The Log folder is absent before the run, and even an acquisition over empty source tables
    // creates it along with the log file.
    ASSERT_FALSE(QDir(f.hostFolder() + "/Log").exists());
    acquire();
    EXPECT_TRUE(QFile::exists(f.logPath()));
}
