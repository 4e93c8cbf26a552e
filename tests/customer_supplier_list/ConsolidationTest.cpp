// The consolidation of a year into ELCLIFOR and ELCFTOT on a real archive: which
// registrations and lines count, the rounding, the counterpart filter, the merge of
// counterparts sharing a partita IVA, the removal of rows without amounts, the totals row,
// "Solo Fornitori", the limit date, the checks, and what a failure leaves.
#include "ListFixture.h"

#include "customer_supplier_list/ListAmounts.h"
#include "runs/ArchiveRunLock.h"
#include "runs/RunError.h"
#include "runs/RunGuard.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;

namespace {

// C1's twelve amounts in ELCLIFOR: the operations count and five amount columns for the year's
// documents, then the same six for the *VAR AP* ones; the expected strings below follow this
// order.
const QString kRowOfC1 = "SELECT TOTALEOPERAZIONI, IMPONIBILESOGGIMPOSTA, IMPOSTA, NONIMPONIBILE, ESENTE, "
                         "IMPONIBILEIVANONESP, TOTALEOPERAZIONIVARAP, IMPONIBILESOGGIMPOSTAVARAP, "
                         "IMPOSTAVARAP, NONIMPONIBILEVARAP, ESENTEVARAP, IMPONIBILEIVANONESPVARAP "
                         "FROM ELCLIFOR WHERE CODICE='C1'";

// A registration with only its id; by the expectations below, the other defaults make it a
// registration of C1 in the year, giving 1|100|22.
Registration invoice(const QString& id) {
    Registration r;
    r.id = id;
    return r;
}

// Applies change to a copy, so each case states only what differs from the default.
template <typename Change> Registration invoice(const QString& id, Change change) {
    Registration r = invoice(id);
    change(r);
    return r;
}

/// A fixture with the usual VAT codes and the national customer C1.
struct Company : ListFixture {
    // Every test on Company starts from the usual VAT codes and C1; tests add the other codes and
    // counterparts they need.
    Company() {
        addUsualVatCodes();
        addCustomer({"C1"});
    }
};

} // namespace

// The cases show a sum is taken to cents before whole euros: 123.495 gives 124 (via 123.50), while
// 123.494 gives 123; negatives round away from zero, so -0.5 gives -1.
TEST(ListAmounts, SumsBecomeWholeEurosWithHalvesAwayFromZero) {
    const struct {
        const char* sum;
        qint64 euros;
    } cases[] = {{"123.49", 123}, {"123.50", 124}, {"123.05", 123}, {"-123.50", -124}, {"-123.49", -123},
                 {"0.50", 1},     {"-0.5", -1},    {"0.49", 0},     {"123.495", 124},  {"123.494", 123}};
    for (const auto& c : cases)
        EXPECT_EQ(wholeEuros(amount(c.sum)), c.euros) << c.sum;
}

TEST(Consolidation, WhichRegistrationsAndLinesMakeTheRowOfACustomer) {
    const struct Case {
        const char* what;
        std::vector<Registration> registrations;
        QString expected; // the row of C1, empty when it has none
    } cases[] = {
        {"an invoice of the year", {invoice("R1")}, "1|100|22|0|0|0|0|0|0|0|0|0"},
        {"a credit note tagged *VAR AP* with a document of the year",
         {invoice("R1",
                  [](Registration& r) {
                      // A tagged credit note with a D line: for a customer D subtracts, so 50 and
                      // 11 land negative in the VAR AP columns, with one VAR AP operation counted.
                      r.description = "Nota di credito *VAR AP* su fattura 2023";
                      r.lines = {{"D", "22", amount("50.00"), amount("11.00")}};
                  })},
         "0|0|0|0|0|0|1|-50|-11|0|0|0"},
        {"an invoice and a credit note of the same customer",
         {invoice("R1"), invoice("R2", [](Registration& r) { r.description = "*VAR AP*"; })},
         "1|100|22|0|0|0|1|100|22|0|0|0"},
        {"the tag is case sensitive",
         {invoice("R1", [](Registration& r) { r.description = "*var ap*"; })},
         "1|100|22|0|0|0|0|0|0|0|0|0"},
        {"a document of the year before",
         {invoice("R1",
                  [](Registration& r) {
                      // Registered in the year but with a document of the year before, so C1 gets
                      // no row.
                      r.registered = QDate(2024, 1, 10);
                      r.document = QDate(2023, 12, 20);
                  })},
         ""},
        {"a document of the year after registered before the limit",
         {invoice("R1", [](Registration& r) { r.document = QDate(2025, 1, 2); })},
         ""},
        {"registered after the limit",
         {invoice("R1",
                  [](Registration& r) {
                      // A document of the year registered after the limit date is left out.
                      r.registered = QDate(2025, 1, 10);
                      r.document = QDate(2024, 12, 30);
                  })},
         ""},
        {"registered the year before",
         {invoice("R1", [](Registration& r) { r.registered = QDate(2023, 12, 31); })},
         ""},
        {"an excluded causale", {invoice("R1", [](Registration& r) { r.causale = "GC"; })}, ""},
        {"a registration without causale is not excluded",
         {invoice("R1", [](Registration& r) { r.causale = QVariant(); })},
         "1|100|22|0|0|0|0|0|0|0|0|0"},
        {"protocol \"0\" counts as an operation without amounts",
         {invoice("R1"), invoice("R2", [](Registration& r) { r.protocol = "0"; })},
         "2|100|22|0|0|0|0|0|0|0|0|0"},
        {"no protocol number", {invoice("R1", [](Registration& r) { r.protocol = QVariant(); })}, ""},
        {"acquired without the lists' checks", {invoice("R1", [](Registration& r) { r.flag = "1"; })}, ""},
        {"FLAGCLIFOR NULL counts",
         {invoice("R1", [](Registration& r) { r.flag = QVariant(); })},
         "1|100|22|0|0|0|0|0|0|0|0|0"},
        {"lines by classification; excluded, unknown and missing VAT codes give nothing",
         {invoice("R1",
                  [](Registration& r) {
                      // By code: 22 fills taxable 100 and tax 22; NI 200, ES 300 and NE 400 fill
                      // only their own columns, and their tax is ignored (NE's 88 too); EX, 0, a
                      // null code and the unknown ZZ add nothing.
                      r.lines = {{"A", "22", amount("100"), amount("22")},
                                 {"A", "NI", amount("200"), amount("1")},
                                 {"A", "ES", amount("300"), amount("1")},
                                 {"A", "NE", amount("400"), amount("88")},
                                 {"A", "EX", amount("500"), amount("1")},
                                 {"A", "0", amount("600"), amount("1")},
                                 {"A", QVariant(), amount("700"), amount("1")},
                                 {"A", "ZZ", amount("800"), amount("1")}};
                  })},
         "1|100|22|200|300|400|0|0|0|0|0|0"},
        {"for a customer \"D\" subtracts; another side is ignored",
         {invoice("R1",
                  [](Registration& r) {
                      // For a customer A adds and D subtracts: 100-30=70 and 22-6.60=15.40,
                      // rounded to 15; the X line is ignored.
                      r.lines = {{"A", "22", amount("100.00"), amount("22.00")},
                                 {"D", "22", amount("30.00"), amount("6.60")},
                                 {"X", "22", amount("1000.00"), amount("220.00")}};
                  })},
         "1|70|15|0|0|0|0|0|0|0|0|0"},
        {"sums rounded to whole euros, halves away from zero",
         {invoice("R1",
                  [](Registration& r) {
                      // Per column: taxable 123.25+0.25=123.50 gives 124, tax 0.20+0.29=0.49 gives
                      // 0, NI 123.05 gives 123, the D exempt 123.50 gives -124 and NE 123.49 gives
                      // 123.
                      r.lines = {{"A", "22", amount("123.25"), amount("0.20")},
                                 {"A", "22", amount("0.25"), amount("0.29")},
                                 {"A", "NI", amount("123.05"), amount("0")},
                                 {"D", "ES", amount("123.50"), amount("0")},
                                 {"A", "NE", amount("123.49"), amount("0")}};
                  })},
         "1|124|0|123|-124|123|0|0|0|0|0|0"},
        {"lines of several registrations are summed before rounding",
         {invoice("R1",
                  [](Registration& r) {
                      // Each registration alone would round to 0, but the sums 0.60 and 0.50 give
                      // 1 and 1.
                      r.lines = {{"A", "22", amount("0.30"), amount("0.25")}};
                  }),
          invoice("R2",
                  [](Registration& r) {
                      r.lines = {{"A", "22", amount("0.30"), amount("0.25")}};
                  })},
         "2|1|1|0|0|0|0|0|0|0|0|0"},
    };
    for (const Case& c : cases) {
        // A fresh Company per case, so no case sees another's rows.
        Company f;
        for (const Registration& r : c.registrations)
            f.add(r);
        const ConsolidationResult result = f.consolidate();
        ASSERT_TRUE(result.completed()) << c.what << ": " << f.ui.texts().join(" | ").toStdString();
        // An empty expectation means C1 has no row at all, not a row of zeros.
        EXPECT_EQ(f.rows(kRowOfC1), c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.what;
        // Whatever C1 gets, the year has exactly one totals row.
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT WHERE ANNO='2024'"), "1") << c.what;
    }
}

TEST(Consolidation, SuppliersAddWhatTheyAreChargedAndSubtractTheirCreditNotes) {
    Company f;
    f.addSupplier({"F1", "BNCLCU80A01F205X", "09876540013"});
    f.add(invoice("R1", [](Registration& r) {
        r.customer = QVariant();
        r.supplier = "F1";
        // For a supplier D adds and A subtracts: 100-10=90 and 22-2.20=19.80, rounded to 20.
        r.lines = {{"D", "22", amount("100.00"), amount("22.00")},
                   {"A", "22", amount("10.00"), amount("2.20")}};
    }));
    ASSERT_TRUE(f.consolidate().completed());
    EXPECT_EQ(f.rows("SELECT TIPO, PROGRESSIVO, CODICE, CODICEFISCALE, PARTITAIVA, TOTALEOPERAZIONI, "
                     "IMPONIBILESOGGIMPOSTA, IMPOSTA FROM ELCLIFOR"),
              QStringList{"F|1|F1|BNCLCU80A01F205X|09876540013|1|90|20"});
}

TEST(Consolidation, OnlyNationalCounterpartsByTheirCountryCode) {
    const struct Case {
        const char* what;
        QString recognition, sigla;
        QStringList expected; // the rows written: code, CF, PI
    } cases[] = {
        {"the sigla means Italy", "0", "IT", {"C1|RSSMRA85T10A562S|01234560017"}},
        {"the sigla means abroad: customers without a country, or missing from the table, are national",
         "1",
         "FR",
         {"C1|RSSMRA85T10A562S|01234560017", "C3|<null>|03333330011", "C9|<null>|<null>"}},
        {"no sigla, Italy: customers without a country",
         "0",
         "",
         {"C3|<null>|03333330011", "C9|<null>|<null>"}},
        {"no sigla, abroad: customers with a country",
         "1",
         "",
         {"C1|RSSMRA85T10A562S|01234560017", "C2|<null>|02222220011"}},
        {"a recognition that is not a number reads as Italy", "", "IT", {"C1|RSSMRA85T10A562S|01234560017"}},
    };
    for (const Case& c : cases) {
        // C1 has country IT (case one keeps it), C2 has FR, C3 has none, and C9 is not in the
        // customers' table. With recognition "1" the sigla marks the foreign country: under FR
        // only C2 is dropped, and C9 stays with null fiscal codes. With "0" the sigla marks Italy.
        // Without a sigla, "0" keeps those without a country and "1" those with one.
        Company f;
        f.parameters.riconoscimentoCli = c.recognition;
        f.parameters.siglaCli = c.sigla;
        f.addCustomer({"C2", QVariant(), "02222220011", "FR"});
        f.addCustomer({"C3", QVariant(), "03333330011", QVariant()});
        // Each customer gets one default invoice whose id is its own code.
        for (const char* code : {"C1", "C2", "C3", "C9"})
            f.add(invoice(code, [&](Registration& r) { r.customer = code; }));
        ASSERT_TRUE(f.consolidate().completed()) << c.what << ": " << f.ui.texts().join(" | ").toStdString();
        EXPECT_EQ(f.rows("SELECT CODICE, CODICEFISCALE, PARTITAIVA FROM ELCLIFOR ORDER BY CODICE"),
                  c.expected)
            << c.what;
    }
}

TEST(Consolidation, CounterpartsSharingAPartitaIvaBecomeOneRowAndProgressivesCloseUp) {
    Company f;
    // C2 and C3 share a partita IVA, and C3 has no fiscal code; F1 and F2 also share one.
    f.addCustomer({"C2", "RSSMRA85T10A562S", "02222220011"});
    f.addCustomer({"C3", QVariant(), "02222220011"});
    f.addCustomer({"C4", "VRDLGU70B02F205Z", "04444440011"});
    f.addSupplier({"F1", QVariant(), "09999990011"});
    f.addSupplier({"F2", QVariant(), "09999990011"});
    // C1 has no amounts (removed by phase 6); C2 and C3 are merged; C4 stays.
    f.add(invoice("R1", [](Registration& r) { r.lines = {{"A", "EX", amount("10"), amount("0")}}; }));
    f.add(invoice("R2", [](Registration& r) { r.customer = "C2"; }));
    f.add(invoice("R3", [](Registration& r) {
        r.customer = "C3";
        r.lines = {{"A", "NI", amount("50"), amount("0")}};
    }));
    f.add(invoice("R4", [](Registration& r) {
        r.customer = "C3";
        r.description = "*VAR AP*";
    }));
    f.add(invoice("R5", [](Registration& r) { r.customer = "C4"; }));
    for (const char* code : {"F1", "F2"})
        f.add(invoice(QString("S") + code, [&](Registration& r) {
            r.customer = QVariant();
            r.supplier = code;
            r.lines = {{"D", "22", amount("10"), amount("2.20")}};
        }));
    ASSERT_TRUE(f.consolidate().completed()) << f.ui.texts().join(" | ").toStdString();
    // The merged row keeps C2's code and fiscal code and sums both: operations 1+1, taxable and
    // tax from C2's invoice, non-taxable 50 from R3, and R4's one VAR AP operation of 100. With C1
    // removed, C2 and C4 take progressives 1 and 2; F1 and F2 give 20 and 2.20+2.20=4.40, rounded
    // to 4.
    EXPECT_EQ(f.rows("SELECT TIPO, PROGRESSIVO, CODICE, CODICEFISCALE, PARTITAIVA, TOTALEOPERAZIONI, "
                     "IMPONIBILESOGGIMPOSTA, IMPOSTA, NONIMPONIBILE, TOTALEOPERAZIONIVARAP, "
                     "IMPONIBILESOGGIMPOSTAVARAP FROM ELCLIFOR ORDER BY TIPO, PROGRESSIVO"),
              (QStringList{"C|1|C2|RSSMRA85T10A562S|02222220011|2|100|22|50|1|100",
                           "C|2|C4|VRDLGU70B02F205Z|04444440011|1|100|22|0|0|0",
                           "F|1|F1|<null>|09999990011|2|20|4|0|0|0"}));
    const QString log = f.logText();
    // The log names each merge phase and lists the counterpart removed for zero amounts.
    for (const char* line :
         {"Individuazione clienti e fornitori doppi", "Caricamento in memoria dei dati rilevati",
          "Eliminazione dei clienti e fornitori doppi", "Reinserimento dei clienti e fornitori compattati",
          "Trovati 1 tra clienti e fornitori con importi a 0:\r\nCliente C1\r\n",
          "Consolidamento dei progressivi clienti", "Consolidamento dei progressivi fornitori"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
}

TEST(Consolidation, WithoutDuplicatesTheRemovedRowsLeaveGapsInTheProgressives) {
    Company f;
    f.addCustomer({"C2"});
    f.addCustomer({"C3", "VRDLGU70B02F205Z", "04444440011"});
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) {
        r.customer = "C2";
        r.lines = {{"A", "EX", amount("10"), amount("0")}};
    }));
    f.add(invoice("R3", [](Registration& r) { r.customer = "C3"; }));
    // Gives C2 a partita IVA of its own, so no counterparts merge.
    f.execute("UPDATE CLIENTI SET PI='05555550011' WHERE CODICE='C2'");
    ASSERT_TRUE(f.consolidate().completed());
    // C2 is removed for having only an EX line, and without merges the progressives are not closed
    // up: C3 keeps 3.
    EXPECT_EQ(f.rows("SELECT PROGRESSIVO, CODICE FROM ELCLIFOR ORDER BY PROGRESSIVO"),
              (QStringList{"1|C1", "3|C3"}));
    EXPECT_FALSE(f.logText().contains("Consolidamento dei progressivi"));
}

TEST(Consolidation, TwoFiscalCodesForOnePartitaIvaFailTheRunAndLeaveNothing) {
    Company f;
    f.addSupplier({"F1", "RSSMRA85T10A562S", "09999990011"});
    // The same partita IVA with two different fiscal codes cannot be merged.
    f.addSupplier({"F2", "VRDLGU70B02F205Z", "09999990011"});
    f.add(invoice("R1"));
    for (const char* code : {"F1", "F2"})
        f.add(invoice(QString("S") + code, [&](Registration& r) {
            r.customer = QVariant();
            r.supplier = code;
        }));
    const ConsolidationResult result = f.consolidate();
    // The run started but failed: the error is shown and logged, no end line is written, and both
    // tables are empty, so nothing written before the failure remains.
    EXPECT_TRUE(result.ran);
    EXPECT_FALSE(result.completed());
    const QString what = QString::fromUtf8(
        "fornitore con Partita IVA 09999990011 risulta presente più volte con Codice Fiscale diverso");
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_EQ(f.ui.shown().back().text, "Elaborazione fallita: il " + what);
    EXPECT_TRUE(f.logText().contains("Il " + what + "\r\nElaborazione fallita\r\n \r\n"));
    EXPECT_FALSE(f.logText().contains("Fine elaborazione"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");
}

TEST(Consolidation, TheTotalsRowSumsEachType) {
    Company f;
    f.addCustomer({"C2", "VRDLGU70B02F205Z", "04444440011"});
    f.addSupplier({"F1"});
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) {
        r.customer = "C2";
        r.description = "*VAR AP*";
        r.lines = {{"D", "ES", amount("40"), amount("0")}};
    }));
    f.add(invoice("R3", [](Registration& r) {
        r.customer = QVariant();
        r.supplier = "F1";
        r.lines = {{"D", "NE", amount("70"), amount("15.40")}};
    }));
    ASSERT_TRUE(f.consolidate().completed());
    // ELCFTOT holds the year, then eleven values for customers and eleven for suppliers: a first
    // value (2 here, for C1 and C2), five amounts for the year and five for VAR AP. C2's D exempt
    // line gives -40 among the customers' VAR AP values; F1's D NE line gives 70, and its 15.40
    // tax is ignored.
    EXPECT_EQ(f.rows("SELECT * FROM ELCFTOT"),
              QStringList{"2024|2|100|22|0|0|0|0|0|0|-40|0|1|0|0|0|0|70|0|0|0|0|0"});
}

TEST(Consolidation, AYearWhoseRowsAreAllRemovedKeepsItsOneTotalsRowAndStaysConsolidated) {
    Company f;
    f.add(invoice("R1", [](Registration& r) { r.lines = {{"A", "EX", amount("10"), amount("0")}}; }));
    ASSERT_TRUE(f.consolidate().completed());
    // C1 had only an EX line and was removed, yet the all-zero totals row is written.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.rows("SELECT * FROM ELCFTOT"),
              QStringList{"2024|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0"});

    f.ui.clear();
    // That row alone marks the year as consolidated: a second run stops before starting and adds
    // no row.
    EXPECT_FALSE(f.consolidate().ran);
    EXPECT_EQ(f.ui.texts(), QStringList{QString::fromUtf8("L'anno impostato è già stato consolidato")});
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "1");
}

TEST(Consolidation, RemovingRowsWithoutAmountsLeavesOtherYearsAlone) {
    Company f;
    // A row of the year before with one operation and no amounts, the kind phase 6 removes, plus
    // that year's totals row.
    f.execute("INSERT INTO ELCLIFOR VALUES ('2023','C',1,'C1',NULL,'01234560017',1,0,0,0,0,0,0,0,0,0,0,0)");
    f.execute("INSERT INTO ELCFTOT (ANNO) VALUES ('2023')");
    f.add(invoice("R1"));
    ASSERT_TRUE(f.consolidate().completed());
    // The earlier year's rows survive: the removal and the totals touch only the year being
    // consolidated.
    EXPECT_EQ(f.rows("SELECT ANNO, CODICE FROM ELCLIFOR ORDER BY ANNO"), (QStringList{"2023|C1", "2024|C1"}));
    EXPECT_EQ(f.rows("SELECT ANNO FROM ELCFTOT ORDER BY ANNO"), (QStringList{"2023", "2024"}));
}

TEST(Consolidation, SoloFornitoriLeavesTheCustomersOutOfEveryStep) {
    Company f;
    f.addSupplier({"F1"});
    // A customer registration without a document date would stop "Tutto", not "Solo Fornitori".
    f.add(invoice("R1", [](Registration& r) { r.document = QVariant(); }));
    f.add(invoice("R2", [](Registration& r) {
        r.customer = QVariant();
        r.supplier = "F1";
        r.lines = {{"D", "22", amount("10"), amount("2")}};
    }));
    ASSERT_TRUE(f.consolidate("2024", ConsolidationScope::SoloFornitori).completed())
        << f.ui.texts().join("|").toStdString();
    // Only F1's row; the totals row has zeros for customers and 1, 10, 2 for suppliers.
    EXPECT_EQ(f.rows("SELECT TIPO, CODICE FROM ELCLIFOR"), QStringList{"F|F1"});
    EXPECT_EQ(f.rows("SELECT * FROM ELCFTOT"),
              QStringList{"2024|0|0|0|0|0|0|0|0|0|0|0|1|10|2|0|0|0|0|0|0|0|0"});
    // The log still counts the documents of the year.
    EXPECT_TRUE(f.logText().contains("Individuate 1 registrazioni con Data Documento riferita all'anno da "
                                     "consolidare"));
}

TEST(Consolidation, ALaterLimitDateTakesDocumentsOfTheYearRegisteredAfterIt) {
    Company f;
    f.add(invoice("R1", [](Registration& r) {
        r.registered = QDate(2025, 1, 20);
        r.document = QDate(2024, 12, 28);
    }));
    // The limit falls a month after the year's end, so R1, registered before it with a document of
    // the year, counts.
    ASSERT_TRUE(f.consolidation().Elabora("2024", "31/01/2025", ConsolidationScope::Tutto).completed());
    EXPECT_EQ(f.rows("SELECT CODICE, TOTALEOPERAZIONI FROM ELCLIFOR"), QStringList{"C1|1"});
}

TEST(Consolidation, TheLogCountsTheYearsAroundAndTheOperations) {
    Company f;
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) { r.description = "*VAR AP*"; }));
    f.add(invoice("R3", [](Registration& r) {
        r.registered = QDate(2024, 1, 5);
        r.document = QDate(2023, 12, 30);
    }));
    f.add(invoice("R4", [](Registration& r) { r.document = QDate(2025, 1, 3); }));
    f.add(invoice("R5", [](Registration& r) { r.document = QDate(2025, 1, 4); }));
    ASSERT_TRUE(f.consolidate().completed());
    // Document counts: R3 in the year before, R1 and R2 in the year, R4 and R5 after it; the last
    // two lines count the registrations processed by competence, one of each here.
    EXPECT_EQ(f.logText(),
              QString::fromUtf8(
                  "Consolidamento 10/02/2025 09:30:15\r\n"
                  "Inizio elaborazione\r\n"
                  "Individuate 1 registrazioni con Data Documento riferita all'anno precedente "
                  "rispetto a quello da consolidare\r\n"
                  "Individuate 2 registrazioni con Data Documento riferita all'anno da consolidare\r\n"
                  "Individuate 2 registrazioni con Data Documento riferita all'anno successivo "
                  "rispetto a quello da consolidare\r\n"
                  "Estrazione elenco clienti da testate PNOTA\r\n"
                  "Calcolo delle somme e dei conteggi clienti\r\n"
                  "Estrazione elenco fornitori da testate PNOTA\r\n"
                  "Calcolo delle somme e dei conteggi fornitori\r\n"
                  "Ricerca ed eliminazione dei clienti e fornitori con importi a 0\r\n"
                  "Calcolo dei totali di riepilogo\r\n"
                  "Fine elaborazione\r\n"
                  "Elaborate 1 registrazioni con competenza anno da consolidare\r\n"
                  "Elaborate 1 registrazioni con competenza anno precedente a quello da "
                  "consolidare\r\n"
                  " \r\n"));
    // The memo gets the same 15 lines as the file, the blank " " one included.
    EXPECT_EQ(f.memo.lines.size(), 15);
    // One question before the run and one message at its end.
    EXPECT_EQ(f.ui.texts(), (QStringList{"Procedere con l'elaborazione?", "Elaborazione terminata"}));
}

TEST(Consolidation, EveryPreliminaryCheckStopsBeforeTheQuestionAndWritesNothing) {
    const struct Case {
        const char* what;
        QString year, limit;
        std::function<void(ListFixture&)> setUp;
        ui::MessageKind kind;
        QString message;
    } cases[] = {
        {"no year", "", "31/12/2024", {}, ui::MessageKind::Information, "Si prega di impostare un anno"},
        {"no limit date",
         "2024",
         "",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare una data di limitazione per la ricerca dei documenti"},
        {"no archive", "2024", "31/12/2024", [](ListFixture& f) { f.parameters.archivio.clear(); },
         ui::MessageKind::Warning, "Posizione archivio impostata non valida"},
        {"an archive that is not there", "2024", "31/12/2024",
         [](ListFixture& f) { f.parameters.archivio += "x"; }, ui::MessageKind::Warning,
         "Posizione archivio impostata non valida"},
        {"a year of letters",
         "abcd",
         "31/12/2024",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare un anno valido"},
        {"a year of two digits",
         "24",
         "31/12/2024",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare un anno valido"},
        {"a negative year",
         "-1",
         "31/12/2024",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare un anno valido"},
        {"a limit that is not a date",
         "2024",
         "31/02/2024",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare una data valida di limitazione per la ricerca dei documenti"},
        {"a consolidated year", "2024", "31/12/2024",
         [](ListFixture& f) { f.execute("INSERT INTO ELCFTOT (ANNO) VALUES ('2024')"); },
         ui::MessageKind::Information, QString::fromUtf8("L'anno impostato è già stato consolidato")},
        {"a VAT code without classification", "2024", "31/12/2024",
         [](ListFixture& f) { f.addVatCode("X", QVariant()); }, ui::MessageKind::Information,
         "Sono presenti dei codici IVA non classificati: prima di eseguire il consolidamento si prega di "
         "classificarli tutti"},
    };
    // Each case fails one check with everything else valid: one message of the given kind, the run
    // not started, no ELCLIFOR row and nothing logged.
    for (const Case& c : cases) {
        Company f;
        f.add(invoice("R1"));
        // Cases with no setUp need nothing beyond the fixture.
        if (c.setUp)
            c.setUp(f);
        const ConsolidationResult result =
            f.consolidation().Elabora(c.year, c.limit, ConsolidationScope::Tutto);
        EXPECT_FALSE(result.ran) << c.what;
        ASSERT_EQ(f.ui.shown().size(), 1u) << c.what << ": " << f.ui.texts().join(" | ").toStdString();
        EXPECT_EQ(f.ui.shown()[0].kind, c.kind) << c.what;
        EXPECT_EQ(f.ui.shown()[0].text, c.message) << c.what;
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0") << c.what;
        EXPECT_TRUE(f.logBytes().isEmpty()) << c.what;
    }
}

TEST(Consolidation, RegistrationsWithoutADocumentDateAreListedAndStopTheRun) {
    Company f;
    f.addCustomer({"C2", "RSSMRA85T10A562S", "01234560017", "DE"});
    f.add(invoice("R1"));
    f.add(invoice("R7", [](Registration& r) {
        r.document = QVariant();
        r.registered = QDate(2024, 5, 6);
    }));
    f.add(invoice("R8", [](Registration& r) { r.document = QVariant(); }));
    // a foreign customer, an excluded causale and a registration of another year take no part
    f.add(invoice("R9", [](Registration& r) {
        r.customer = "C2";
        r.document = QVariant();
    }));
    f.add(invoice("R10", [](Registration& r) {
        r.causale = "GC";
        r.document = QVariant();
    }));
    f.add(invoice("R11", [](Registration& r) {
        r.registered = QDate(2023, 6, 1);
        r.document = QVariant();
    }));
    const ConsolidationResult result = f.consolidate();
    // The run does not start: only the stop message, and no question.
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(f.ui.texts(), QStringList{"Sono presenti delle registrazioni senza Data Documento: impossibile "
                                        "procedere con l'elaborazione"});
    // Only R7 and R8 are listed, R8 first as the one registered earlier; the foreign customer, the
    // excluded causale and the other year's registration are skipped.
    EXPECT_EQ(f.logText(), QString::fromUtf8("Consolidamento 10/02/2025 09:30:15\r\n"
                                             "La registrazione n° R8 del 01/03/2024 non presenta una Data "
                                             "Documento\r\n"
                                             "La registrazione n° R7 del 06/05/2024 non presenta una Data "
                                             "Documento\r\n"
                                             " \r\n"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");
}

TEST(Consolidation, AMissingDocumentDateStopsTheRunWhenItsCounterpartIsOfTheScope) {
    const struct Case {
        const char* what;
        const char* customer; // of the registration without a document date
        const char* supplier;
        ConsolidationScope scope;
        bool stops;
    } cases[] = {
        {"a customer's", "C1", nullptr, ConsolidationScope::Tutto, true},
        {"a supplier's", nullptr, "F1", ConsolidationScope::Tutto, true},
        {"a supplier's, suppliers only", nullptr, "F1", ConsolidationScope::SoloFornitori, true},
        {"a customer's, suppliers only", "C1", nullptr, ConsolidationScope::SoloFornitori, false},
        {"a foreign supplier's", nullptr, "F9", ConsolidationScope::Tutto, false},
        {"a supplier missing from its table", nullptr, "F0", ConsolidationScope::Tutto, false},
    };
    // A missing document date stops the run only when the counterpart is in scope: a national
    // supplier under either scope, a customer only under Tutto. A foreign supplier, or one missing
    // from its table, never stops it.
    for (const Case& c : cases) {
        Company f;
        f.addSupplier({"F1", "BNCLRA80A41H501X", "09999990011"});
        f.addSupplier({"F9", QVariant(), "ATU12345678", "AT"});
        f.add(invoice("R1"));
        f.add(invoice("R2", [&](Registration& r) {
            r.document = QVariant();
            r.customer = c.customer ? QVariant(c.customer) : QVariant();
            r.supplier = c.supplier ? QVariant(c.supplier) : QVariant();
        }));
        const ConsolidationResult result = f.consolidate("2024", c.scope);
        EXPECT_EQ(result.ran, !c.stops) << c.what;
        EXPECT_EQ(f.ui.texts().contains("Sono presenti delle registrazioni senza Data Documento: impossibile "
                                        "procedere con l'elaborazione"),
                  c.stops)
            << c.what;
        // A run that does not stop completes and writes the year's totals row.
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), c.stops ? "0" : "1") << c.what;
    }
}

TEST(Consolidation, AnsweringNoWritesNothing) {
    Company f;
    f.add(invoice("R1"));
    // The first answer is no: nothing starts and both tables stay empty.
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(f.consolidate().ran);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");
}

TEST(Consolidation, ARowTheArchiveRefusesRollsBackTheWholeRun) {
    Company f;
    f.addCustomer({"C2", "VRDLGU70B02F205Z", "04444440011"});
    // The archive will refuse C2's row, the second customer.
    f.execute("ALTER TABLE ELCLIFOR ADD CONSTRAINT CODICE_NON_ROTTO CHECK (CODICE <> 'C2')");
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) { r.customer = "C2"; }));
    const ConsolidationResult result = f.consolidate();
    EXPECT_TRUE(result.ran);
    // The run stopped: the error names the customer, the log holds the refused INSERT with its
    // values (progressive 2), and the whole run is rolled back, so not even C1's row remains.
    EXPECT_TRUE(result.run.stopped);
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_EQ(f.ui.shown().back().text, "Errore nell'elaborazione del cliente C2");
    EXPECT_TRUE(f.logText().contains("Errore nell'elaborazione del cliente C2\r\n"
                                     "INSERT INTO ELCLIFOR VALUES('2024','C','2','C2','VRDLGU70B02F205Z',"
                                     "'04444440011','1','100','22','0','0','0','0','0','0','0','0','0')\r\n"
                                     " \r\n"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");

    // Once the archive accepts the row, the year consolidates: nothing of the failed run remained.
    f.execute("ALTER TABLE ELCLIFOR DROP CONSTRAINT CODICE_NON_ROTTO");
    // With nothing left of the failed run, the year is not consolidated, and it runs again to two
    // rows.
    ASSERT_TRUE(f.consolidate().completed());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "2");
}

TEST(Consolidation, ASupplierRowTheArchiveRefusesIsNamedAfterTheCustomersAndLeavesNothing) {
    Company f;
    f.addSupplier({"F1", "BNCLRA80A41H501X", "09999990011"});
    f.execute("ALTER TABLE ELCLIFOR ADD CONSTRAINT CODICE_NON_ROTTO CHECK (CODICE <> 'F1')");
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) {
        r.customer = QVariant();
        r.supplier = "F1";
        r.lines = {{"D", "22", amount("10.00"), amount("2.20")}};
    }));
    const ConsolidationResult result = f.consolidate();
    EXPECT_TRUE(result.run.stopped);
    EXPECT_EQ(f.ui.shown().back().text, "Errore nell'elaborazione del fornitore F1");
    // The log shows both customer phases done before F1 was refused; their rows went with the
    // rollback too.
    EXPECT_TRUE(f.logText().contains("Estrazione elenco clienti da testate PNOTA\r\n"
                                     "Calcolo delle somme e dei conteggi clienti\r\n"
                                     "Estrazione elenco fornitori da testate PNOTA\r\n"
                                     "Calcolo delle somme e dei conteggi fornitori\r\n"
                                     "Errore nell'elaborazione del fornitore F1\r\n"
                                     "INSERT INTO ELCLIFOR VALUES('2024','F','1','F1','BNCLRA80A41H501X',"
                                     "'09999990011','1','10','2','0','0','0','0','0','0','0','0','0')\r\n"
                                     " \r\n"))
        << f.logText().toStdString();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");
}

TEST(Consolidation, ARunTheGuardRefusesDoesNotStart) {
    // A guard that refuses every entry with a RunError.
    struct Busy : runs::RunGuard {
        void enter(const QString&) override {
            throw runs::RunError("Elaborazione in corso su questo archivio: acquisizione prima nota",
                                 "archivio occupato");
        }
        void leave() noexcept override {}
    } busy;
    // Counts entries and exits, to show that every entry is left.
    struct Counting : runs::RunGuard {
        int entered = 0, left = 0;
        void enter(const QString&) override { ++entered; }
        void leave() noexcept override { ++left; }
    } counting;

    Company f;
    f.add(invoice("R1"));
    const ConsolidationResult refused =
        f.consolidation(&busy).Elabora("2024", "31/12/2024", ConsolidationScope::Tutto);
    EXPECT_FALSE(refused.ran);
    // The user sees the RunError's first text.
    EXPECT_EQ(f.ui.shown().back().text, "Elaborazione in corso su questo archivio: acquisizione prima nota");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");

    // The action holds the guard and its run enters it again inside: every entry is left.
    ASSERT_TRUE(
        f.consolidation(&counting).Elabora("2024", "31/12/2024", ConsolidationScope::Tutto).completed());
    // At least one entry, since the action and its run may each enter; every entry is left.
    EXPECT_GE(counting.entered, 1);
    EXPECT_EQ(counting.left, counting.entered);
}

namespace {

// Another user of the same company archive, on a connection of their own, with the engine
// of their own consolidation window (and their own log file).
struct OtherUser {
    // A connection of its own to the same archive file, with the fixture's parameters but a log of
    // its own.
    explicit OtherUser(ListFixture& f) : parameters(withOwnLog(f.parameters)) {
        db.connect(f.archivePath(), {});
    }
    static ListParameters withOwnLog(ListParameters p) {
        // Under binDir, so the two runs do not write the same log file.
        p.logConsolidamenti = p.binDir + "Log\\Altro.txt";
        return p;
    }
    ConsolidationResult consolidate() {
        return engine.Elabora("2024", "31/12/2024", ConsolidationScope::Tutto);
    }

    // Declaration order is construction order: the transaction needs db, log needs parameters and
    // memo, and engine needs every member before it.
    firebird::Attachment db;
    firebird::Transaction transaction{db, firebird::TransactionParameters::concurrencyNoWait()};
    ListParameters parameters;
    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    acquisition::AcquisitionLog log{parameters.logConsolidamenti, &memo};
    ConsolidamentoElenchi engine{transaction, parameters, ui, log, progress};
};

const QString kInProgress =
    QString::fromUtf8("Un'altra elaborazione è in corso sull'archivio di questa ditta");

} // namespace

TEST(Consolidation, TwoUsersWhoBothAnswerYesConsolidateTheYearOnce) {
    Company f;
    f.add(invoice("R1"));
    OtherUser lucia(f);
    // Lucia consolidates the year while Mario's question is on screen; his checks were
    // passed before she started.
    f.ui.beforeNextAnswer([&] { EXPECT_TRUE(lucia.consolidate().completed()); });
    const ConsolidationResult mario = f.consolidate();
    // After the yes, the year is checked again and found consolidated, so this run does not start
    // and one row of each table remains.
    EXPECT_FALSE(mario.ran);
    EXPECT_EQ(f.ui.shown().back().text, QString::fromUtf8("L'anno impostato è già stato consolidato"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "1");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "1");
}

TEST(Consolidation, AUserTheRunLockRefusesIsToldWhoHoldsItAndNothingIsWritten) {
    Company f;
    f.add(invoice("R1"));
    OtherUser lucia(f);
    // A run lock held through the other user's transaction.
    runs::ArchiveRunLock luciasRun(lucia.transaction, {"LUCIA", "PC-CASA"});
    // Taken while the question is open, after this run's checks have passed.
    f.ui.beforeNextAnswer([&] { luciasRun.enter("acquisizione prima nota"); });
    const ConsolidationResult refused = f.consolidate();
    EXPECT_FALSE(refused.ran);
    const QString shown = f.ui.shown().back().text;
    // The refusal names the other run, its user and their computer.
    EXPECT_TRUE(shown.startsWith(kInProgress + ": acquisizione prima nota avviata dall'utente LUCIA sul "
                                               "computer PC-CASA"))
        << shown.toStdString();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "0");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "0");

    luciasRun.leave();
    // Once the lock is released, the run goes through.
    EXPECT_TRUE(f.consolidate().completed());
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCLIFOR"), "1");
}

TEST(Consolidation, ParametersComeFromTheCompanySettings) {
    ListFixture f;
    // Settings rows in TABX under the names the parameters read.
    f.execute(
        "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'SiglaCli', 'IT')");
    f.execute(
        "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'CAUSALE2', 'GX')");
    f.transaction->restart(); // sees the settings just written
    const ListParameters p =
        ListParameters::fromCompanySettings(*f.transaction, "C:\\A\\archivio.fdb", "C:\\H\\");
    EXPECT_EQ(p.siglaCli, "IT");
    EXPECT_EQ(p.causale2, "GX");
    // CAUSALE1 has no row, so it reads as empty; the log path is built from the host folder.
    EXPECT_EQ(p.causale1, "");
    EXPECT_EQ(p.logConsolidamenti, "C:\\H\\Log\\Consolidamenti.txt");
}

TEST(Consolidation, EachPhaseShowsItsTextAndTheBarIsHiddenAtTheEnd) {
    // Records only the status texts.
    struct Statuses : ui::ProgressSink {
        QStringList texts;
        void setRange(qint64) override {}
        void setValue(qint64) override {}
        void setStatus(const QString& text) override { texts << text; }
    } statuses;
    Company f;
    // C2 shares C1's partita IVA and F1 shares F2's, so the merge phases and both progressive
    // phases run.
    f.addCustomer({"C2", QVariant(), "01234560017"});
    f.addSupplier({"F1", QVariant(), "09999990011"});
    f.addSupplier({"F2", QVariant(), "09999990011"});
    f.add(invoice("R1"));
    f.add(invoice("R2", [](Registration& r) { r.customer = "C2"; }));
    for (const char* code : {"F1", "F2"})
        f.add(invoice(QString("S") + code, [&](Registration& r) {
            r.customer = QVariant();
            r.supplier = code;
        }));
    f.progressSink = &statuses;
    ASSERT_TRUE(f.consolidation().Elabora("2024", "31/12/2024", ConsolidationScope::Tutto).completed());
    // The nine phase texts in order, then an empty text at the end, which hides the bar.
    EXPECT_EQ(
        statuses.texts,
        (QStringList{"Elaborazione dei clienti (Fase 1 di 9)", "Elaborazione dei fornitori (Fase 2 di 9)",
                     "Individuazione clienti e fornitori doppi (Fase 3 di 9)",
                     "Eliminazione dei clienti e fornitori doppi (Fase 4 di 9)",
                     "Reinserimento dei clienti e fornitori compattati(Fase 5 di 9)",
                     "Ricerca ed eliminazione dei clienti e fornitori con importi 0 (Fase 6 di 9)",
                     "Consolidamento dei progressivi clienti(Fase 7 di 9)",
                     "Consolidamento dei progressivi fornitori(Fase 8 di 9)",
                     "Calcolo dei totali di riepilogo (Fase 9 di 9)", ""}));
}
