// The customer and supplier acquisition: selection from the archive's journal, foreign
// recognition in both modes, fuel-card suppliers, the already-present tests, the fiscal-code
// checks and the force check box, the values written, failures and the summaries.
#include "AcquisitionFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;

namespace {

const QVariant kEmpty;

// Registrations in the archive naming customers (C...) and suppliers (F...).
void journalNaming(AcquisitionFixture& f, const QStringList& codes, const QDate& date = QDate(2024, 3, 5)) {
    int n = 0;
    for (const QString& code : codes) {
        ++n;
        const bool supplier = code.startsWith('F');
        f.execute(QString("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO, %1) "
                          "VALUES ('%2', '%3', 'X%3', '%4')")
                      .arg(supplier ? "CODICEFORNITORE" : "CODICECLIENTE", date.toString("yyyy-MM-dd"),
                           QString::number(n) + code, code));
    }
}

QStringList customerSummary(qint64 acquired, qint64 invalid, qint64 present, qint64 failed) {
    return {"",
            "Riepilogo acquisizione Clienti:",
            "Totale record acquisiti: " + QString::number(acquired),
            "Totale record non validi: " + QString::number(invalid),
            "Totale record già presenti: " + QString::number(present),
            "Totale record falliti: " + QString::number(failed),
            ""};
}

struct Case {
    const char* name = "";
    bool supplier = false;
    Row overrides{}; // of the valid counterpart "C1" / "F1"; {"absent", true} leaves it out
    QString recognition = "0";
    QString sigla = "IT";
    QString foreignList{};
    QString siglaFor2{};
    CounterpartOptions options{};
    QStringList archived{}; // PI, CF, PIESTERA of a row already in the archive
    bool acquired = true;
    qint64 invalid = 0;
    qint64 foreign = 0;
    qint64 fuelCard = 0;
    QStringList log{}; // the lines before the summary
};

} // namespace

TEST(CounterpartAcquisition, RecognitionChecksAndTheirLogLines) {
    const CounterpartOptions esteri{true, false};
    const CounterpartOptions forza{false, true};
    const QString vi = QString::fromUtf8(" (viene comunque importato)");
    const Case cases[] = {
        {.name = "valid", .supplier = false, .overrides = {}},
        {.name = "not in the host table",
         .supplier = false,
         .overrides = {{"absent", true}},
         .acquired = false,
         .log = {"Il cliente C1 non esiste"}},
        {.name = "no PI and CF",
         .supplier = false,
         .overrides = {{"Pi", kEmpty}, {"Cf", kEmpty}},
         .acquired = false,
         .invalid = 1,
         .log = {"Il cliente C1 non ha valori per Partita Iva e Codice Fiscale"}},
        {.name = "recognition 0: empty country code is foreign, needs no PI or CF",
         .supplier = false,
         .overrides = {{"CodicePaese", kEmpty}, {"Pi", kEmpty}, {"Cf", kEmpty}},
         .options = esteri,
         .foreign = 1,
         .log = {"Il cliente C1 risulta essere estero",
                 "Il cliente estero C1 non ha la Partita Iva estera valorizzata" + vi}},
        {.name = "recognition 0: a foreign VAT number silences the notice",
         .supplier = false,
         .overrides = {{"CodicePaese", "DE"}, {"Pi", kEmpty}, {"Cf", kEmpty}, {"PiEstera", "DE123456789"}},
         .foreign = 1},
        {.name = "recognition 1: the sigla marks the foreign ones",
         .supplier = false,
         .overrides = {{"CodicePaese", "EE"}, {"Pi", kEmpty}, {"Cf", kEmpty}, {"PiEstera", "X1"}},
         .recognition = "1",
         .sigla = "EE",
         .options = esteri,
         .foreign = 1,
         .log = {"Il cliente C1 risulta essere estero"}},
        {.name = "recognition 1: the foreign list adds codes",
         .supplier = false,
         .overrides = {{"CodicePaese", "CH"}, {"Pi", kEmpty}, {"Cf", kEmpty}, {"PiEstera", "CHE-1"}},
         .recognition = "1",
         .sigla = "EE",
         .foreignList = "US; CH,SM",
         .foreign = 1},
        {.name = "recognition 1: a code outside sigla and list is national",
         .supplier = false,
         .overrides = {{"CodicePaese", "IT"}, {"Pi", kEmpty}, {"Cf", kEmpty}},
         .recognition = "1",
         .sigla = "EE",
         .foreignList = "US;CH",
         .acquired = false,
         .invalid = 1,
         .log = {"Il cliente C1 non ha valori per Partita Iva e Codice Fiscale"}},
        {.name = "recognition empty and sigla empty: an empty country code equals the sigla",
         .supplier = false,
         .overrides = {{"CodicePaese", kEmpty}, {"Pi", kEmpty}, {"Cf", kEmpty}, {"PiEstera", "X"}},
         .recognition = "",
         .sigla = "",
         .foreign = 1},
        {.name = "wrong PI",
         .supplier = false,
         .overrides = {{"Pi", "01234560018"}},
         .acquired = false,
         .invalid = 1,
         .log = {QString::fromUtf8("Cliente C1 - Errore: c'è una cifra errata nella partita iva")}},
        {.name = "wrong PI and CF: the CF is not tested",
         .supplier = false,
         .overrides = {{"Pi", "0123456001"}, {"Cf", "RSSMRA85T10A562T"}},
         .acquired = false,
         .invalid = 1,
         .log = {"Cliente C1 - Errore: la partita iva ha lunghezza diversa da 11 caratteri"}},
        {.name = "forced: both wrong values are logged and the customer is written",
         .supplier = false,
         .overrides = {{"Pi", "0123456001"}, {"Cf", "RSSMRA85T10A562T"}},
         .options = forza,
         .log = {"Cliente C1 - Errore: la partita iva ha lunghezza diversa da 11 caratteri",
                 QString::fromUtf8("Cliente C1 - Errore: c'è un carattere errato nel codice fiscale")}},
        {.name = "an 11-character CF is a company's: checked as a PI",
         .supplier = false,
         .overrides = {{"Pi", kEmpty}, {"Cf", "09876541203"}}},
        {.name = "a wrong 11-character CF",
         .supplier = false,
         .overrides = {{"Pi", kEmpty}, {"Cf", "09876541204"}},
         .acquired = false,
         .invalid = 1,
         .log = {QString::fromUtf8("Cliente C1 - Errore: c'è una cifra errata nella partita iva")}},
        {.name = "a lower-case CF",
         .supplier = false,
         .overrides = {{"Cf", "rssmra85t10a562s"}},
         .acquired = false,
         .invalid = 1,
         .log = {QString::fromUtf8("Cliente C1 - Errore: nel codice fiscale il carattere 'a' è errato")}},
        {.name = "already present with the same identity",
         .supplier = false,
         .overrides = {},
         .archived = {"01234560017", "RSSMRA85T10A562S", ""},
         .acquired = false},
        {.name = "already present, only the PI changed: silent",
         .supplier = false,
         .overrides = {},
         .archived = {"09876541203", "RSSMRA85T10A562S", ""},
         .acquired = false},
        {.name = "already present, PI and CF changed",
         .supplier = false,
         .overrides = {},
         .archived = {"09876541203", "MRTMTT91D08F205J", ""},
         .acquired = false,
         .invalid = 1,
         .log = {QString::fromUtf8(
             "Il cliente C1 già precedentemente acquisito ha il Codice Fiscale o la Partita "
             "Iva diversi da quelli attuali")}},
        {.name = "already present foreign customer of the list with another foreign VAT number",
         .supplier = false,
         .overrides = {{"CodicePaese", "US"}, {"Pi", kEmpty}, {"Cf", kEmpty}, {"PiEstera", "US-2"}},
         .recognition = "1",
         .sigla = "EE",
         .foreignList = "US",
         .archived = {"", "", "US-1"},
         .acquired = false,
         .invalid = 1,
         .foreign = 1,
         .log = {QString::fromUtf8(
             "Il cliente estero C1 già precedentemente acquisito ha la Partita Iva estera "
             "diversa da quella attuale")}},
        {.name = "fuel-card supplier without PI or CF",
         .supplier = true,
         .overrides = {{"CodicePaese", "SC"}, {"Pi", kEmpty}, {"Cf", kEmpty}},
         .siglaFor2 = "SC",
         .options = esteri,
         .fuelCard = 1},
        {.name = "supplier without PI or CF",
         .supplier = true,
         .overrides = {{"Pi", kEmpty}, {"Cf", kEmpty}},
         .siglaFor2 = "SC",
         .acquired = false,
         .invalid = 1,
         .log = {"Il fornitore F1 non ha valori per Partita Iva e Codice Fiscale"}},
        {.name = "supplier with a wrong PI",
         .supplier = true,
         .overrides = {{"Pi", "00000000018"}},
         .acquired = false,
         .invalid = 1,
         .log = {"Fornitore F1 - Errore: verificare le cifre della partita iva"}},
        {.name = "foreign supplier, recognition 0",
         .supplier = true,
         .overrides = {{"CodicePaese", "FR"}, {"Pi", kEmpty}, {"Cf", kEmpty}},
         .options = esteri,
         .foreign = 1,
         .log = {"Il fornitore F1 risulta essere estero",
                 "Il fornitore estero F1 non ha la Partita Iva estera valorizzata" + vi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcquisitionFixture f;
        const QString code = c.supplier ? "F1" : "C1";
        QList<Row> rows;
        if (!c.overrides.contains("absent"))
            rows << counterpart(code, c.overrides);
        rows << counterpart(c.supplier ? "F0" : "C0"); // another code of the table, not named by the journal
        if (c.supplier) {
            writeFornito(f.workingFolder(), rows);
            f.parameters.riconoscimentoFor = c.recognition;
            f.parameters.siglaFor = c.sigla;
            f.parameters.siglaFor2 = c.siglaFor2;
        } else {
            writeClienti(f.workingFolder(), rows);
            f.parameters.riconoscimentoCli = c.recognition;
            f.parameters.siglaCli = c.sigla;
        }
        f.parameters.foreignList = AcquisitionParameters::splitForeignList(c.foreignList);
        journalNaming(f, {code});
        const QString table = c.supplier ? "FORNITO" : "CLIENTI";
        if (!c.archived.isEmpty())
            f.execute(QString("INSERT INTO %1 (CODICE, PI, CF, PIESTERA) VALUES ('%2', %3, %4, %5)")
                          .arg(table, code)
                          .arg(c.archived[0].isEmpty() ? "NULL" : "'" + c.archived[0] + "'")
                          .arg(c.archived[1].isEmpty() ? "NULL" : "'" + c.archived[1] + "'")
                          .arg(c.archived[2].isEmpty() ? "NULL" : "'" + c.archived[2] + "'"));

        AcquisitionEngine& engine = f.engine();
        const ActionOutcome outcome = c.supplier
                                          ? engine.AcquisisciFornitori("01/01/2024", "31/12/2024", c.options)
                                          : engine.AcquisisciClienti("01/01/2024", "31/12/2024", c.options);
        const CounterpartResult& r = c.supplier ? *outcome.suppliers : *outcome.customers;
        const bool present = !c.archived.isEmpty();
        EXPECT_EQ(r.selected, 1);
        EXPECT_EQ(r.acquired, c.acquired ? 1 : 0);
        EXPECT_EQ(r.invalid, c.invalid);
        EXPECT_EQ(r.alreadyPresent, present ? 1 : 0);
        EXPECT_EQ(r.foreign, c.foreign);
        EXPECT_EQ(r.fuelCard, c.fuelCard);
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + table), (c.acquired || present) ? "1" : "0");

        QStringList expected = c.log;
        expected << ""
                 << (c.supplier ? "Riepilogo acquisizione Fornitori:" : "Riepilogo acquisizione Clienti:")
                 << "Totale record acquisiti: " + QString::number(c.acquired ? 1 : 0)
                 << "Totale record non validi: " + QString::number(c.invalid)
                 << "Totale record già presenti: " + QString::number(present ? 1 : 0)
                 << "Totale record falliti: 0";
        if (c.supplier)
            expected << "Totale fornitori riconosciuti per schede carburanti: " + QString::number(c.fuelCard);
        if (c.options.checkEsteri)
            expected << (c.supplier ? "Totale fornitori esteri: " : "Totale clienti esteri: ") +
                            QString::number(c.foreign);
        expected << (c.supplier ? " " : "");
        EXPECT_EQ(f.memo.lines, expected);
        EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
    }
}

TEST(CounterpartAcquisition, SelectionTakesTheDistinctCodesOfTheRangeInOrder) {
    AcquisitionFixture f;
    writeClienti(f.workingFolder(), {counterpart("C1"), counterpart("C2", {{"Pi", kEmpty}, {"Cf", kEmpty}}),
                                     counterpart("C3", {{"Pi", kEmpty}, {"Cf", kEmpty}}),
                                     counterpart("C4", {{"Pi", kEmpty}, {"Cf", kEmpty}})});
    journalNaming(f, {"C3", "C1", "C3", "C9", "F1"});
    journalNaming(f, {"C4"}, QDate(2025, 1, 1)); // outside the range
    const ActionOutcome outcome = f.engine().AcquisisciClienti("01/01/2024", "31/12/2024", {});
    EXPECT_EQ(outcome.customers->selected, 3);
    EXPECT_EQ(outcome.customers->notExisting, 1);
    EXPECT_EQ(f.memo.lines, (QStringList{"Il cliente C3 non ha valori per Partita Iva e Codice Fiscale",
                                         "Il cliente C9 non esiste"} +
                             customerSummary(1, 1, 0, 0)));
    EXPECT_EQ(f.rows("SELECT CODICE FROM CLIENTI"), QStringList{"C1"});
}

TEST(CounterpartAcquisition, ValuesAreWrittenAsTheArchiveTablesSay) {
    AcquisitionFixture f;
    writeClienti(f.workingFolder(), {counterpart("C1", {{"RagSoc", "Bar dell'Angolo"},
                                                        {"Note", "l'ultimo"},
                                                        {"NumProtLettEsIva", "12'3"},
                                                        {"PercSconto", 12.5},
                                                        {"DataLettEsIva", QDate(2024, 1, 2)},
                                                        {"Info12", "dodici"},
                                                        {"Info13", "<NOSP>"},
                                                        {"EMail", "a@b.it"}})});
    writeFornito(f.workingFolder(), {counterpart("F1", {{"RagSoc", "Officina l'Ape"},
                                                        {"Note", "nota d'acquisto"},
                                                        {"EsisteRitenutaAcc", "1"},
                                                        {"Modello102", "S"},
                                                        {"Info11", "NOSPESOMETRO"}})});
    journalNaming(f, {"C1", "F1"});
    f.engine().AcquisisciClienti("01/01/2024", "31/12/2024", {});
    f.engine().AcquisisciFornitori("01/01/2024", "31/12/2024", {});
    EXPECT_EQ(
        f.rows("SELECT CODICE, RAGSOC, NOTE, NUMPROTLETTESIVA, PERCSCONTO, DATALETTESIVA, INFO12, INFO13, "
               "EMAIL, PI, CF, CODICEPAESE, CITTA FROM CLIENTI"),
        QStringList{QString::fromUtf8("C1|Bar dell´Angolo|l´ultimo|12'3|12,5000|02/01/2024|dodici|<NOSP>|"
                                      "a@b.it|01234560017|RSSMRA85T10A562S|IT|Milano")});
    EXPECT_EQ(
        f.rows("SELECT CODICE, RAGSOC, NOTE, ESISTERITENUTAACC, MODELLO102, INFO11, PFCOGNOME FROM FORNITO"),
        QStringList{QString::fromUtf8("F1|Officina l´Ape|nota d´acquisto|1|S|NOSPESOMETRO|<null>")});
}

TEST(CounterpartAcquisition, AFailedInsertIsCountedLoggedAndReported) {
    AcquisitionFixture f;
    f.execute("ALTER TABLE CLIENTI ADD CONSTRAINT CODICE_AMMESSO CHECK (CODICE <> 'C2')");
    writeClienti(f.workingFolder(), {counterpart("C1"), counterpart("C2"), counterpart("C3")});
    journalNaming(f, {"C1", "C2", "C3"});
    const ActionOutcome outcome = f.engine().AcquisisciClienti("01/01/2024", "31/12/2024", {});
    EXPECT_EQ(outcome.customers->acquired, 2);
    EXPECT_EQ(outcome.customers->failed, 1);
    EXPECT_EQ(f.rows("SELECT CODICE FROM CLIENTI ORDER BY 1"), (QStringList{"C1", "C3"}));
    ASSERT_EQ(f.memo.lines.size(), 9);
    EXPECT_EQ(f.memo.lines[0],
              QString::fromUtf8("Il cliente C2 non è possibile acquisirlo a causa di un errore"));
    EXPECT_TRUE(f.memo.lines[1].startsWith("INSERT INTO CLIENTI(CODICE,CONTO,RAGSOC,"))
        << f.memo.lines[1].toStdString();
    EXPECT_TRUE(f.memo.lines[1].contains("VALUES('C2',NULL,'Ditta C2',")) << f.memo.lines[1].toStdString();
    EXPECT_EQ(f.memo.lines.mid(2), customerSummary(2, 0, 0, 1));
    EXPECT_EQ(f.ui.texts().last(),
              QString::fromUtf8("Elaborazione completata con errori:\n- 1 cliente non acquisito\n"
                                "Il dettaglio è nel file ") +
                  f.parameters.logAcquisizioni);
}

TEST(CounterpartAcquisition, ArchiveWithoutIndexesGivesTheSameResult) {
    for (bool indexes : {true, false}) {
        AcquisitionFixture f(indexes);
        writeFornito(f.workingFolder(), {counterpart("F1"), counterpart("F2"), counterpart("F3")});
        journalNaming(f, {"F1", "F2", "F3"});
        f.execute("INSERT INTO FORNITO (CODICE, PI, CF) VALUES ('F2', '09876541203', 'MRTMTT91D08F205J')");
        const ActionOutcome outcome = f.engine().AcquisisciFornitori("01/01/2024", "31/12/2024", {});
        EXPECT_EQ(outcome.suppliers->acquired, 2) << indexes;
        EXPECT_EQ(outcome.suppliers->alreadyPresent, 1) << indexes;
        EXPECT_EQ(outcome.suppliers->invalid, 1) << indexes;
        const ActionOutcome again = f.engine().AcquisisciFornitori("01/01/2024", "31/12/2024", {});
        EXPECT_EQ(again.suppliers->alreadyPresent, 3) << indexes;
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM FORNITO"), "3");
    }
}

TEST(CounterpartAcquisition, TrailingBlanksOfACodeDoNotMakeASecondCustomer) {
    for (bool indexes : {true, false}) {
        SCOPED_TRACE(indexes ? "lookup through the index" : "lookup in memory");
        AcquisitionFixture f(indexes);
        f.execute("INSERT INTO CLIENTI (CODICE, PI, CF) VALUES ('H07', '01234560017', 'RSSMRA85T10A562S')");
        writeClienti(f.workingFolder(), {counterpart("H07 ")});
        f.execute("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO, CODICECLIENTE) "
                  "VALUES ('2024-03-05', '1', 'R1', 'H07 ')");
        const ActionOutcome outcome = f.engine().AcquisisciClienti("01/01/2024", "31/12/2024", {});
        ASSERT_TRUE(outcome.customers);
        EXPECT_EQ(outcome.customers->acquired, 0);
        EXPECT_EQ(outcome.customers->alreadyPresent, 1);
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CLIENTI"), "1");
    }
}
