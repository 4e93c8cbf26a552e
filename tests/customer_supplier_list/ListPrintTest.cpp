// The printout of a consolidated year: the pages built for the print library (declarant,
// one page per counterpart with customers first, totals), the checks before anything is
// printed, the print library missing or failing, and the real print module writing the
// pages as a PDF with the standard report definition.
#include "ListFixture.h"

#include "archive/FiscalCodeChecks.h"
#include "customer_supplier_list/StampaElenchi.h"
#include "platform/text/HostPath.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;

namespace {

/// A valid partita IVA from a number.
QString partitaIva(int number) {
    // Pads the number to ten digits with leading zeros and appends the check digit computed over
    // them, giving eleven characters; for example 1003 becomes "0000001003" followed by
    // archive::partitaIvaCheckDigit("0000001003").
    const QString ten = QString("%1").arg(number, 10, 10, QChar('0'));
    return ten + QString::number(archive::partitaIvaCheckDigit(ten));
}

/// A print library that keeps what it was handed and answers as told.
class RecordingLibrary : public print::PrintLibrary {
public:
    // printPages returns this unchanged on every call, so a test sets it before Stampa to choose
    // whether the printer sees success, a missing library or a failure.
    print::PrintResult answer;
    // Counts printPages calls only; the checks test relies on it staying 0 to prove nothing
    // reached the library.
    int calls = 0;
    QStringList titles;
    QStringList contentFields;
    QList<QVariantList> contents;
    print::PrintParameters parameters;

    // printDataSet and printParameterBlock both answer Failed, so if the printer used either path
    // the test would see a failed print rather than a silent pass.
    print::PrintResult printDataSet(bool, print::PrintRows&, const print::PrintParameters&) override {
        return {print::PrintOutcome::Failed, "unexpected", "unexpected"};
    }
    print::PrintResult printParameterBlock(int, const QString&) override {
        return {print::PrintOutcome::Failed, "unexpected", "unexpected"};
    }
    // Records, from each page row, the value in column 1 as the page title. It records the content
    // rows' field names and every content row's values in field order, and keeps the parameters.
    // For a 10-customer, 5-supplier year that is 17 titles and 17 content rows. titles and
    // contents are appended across calls, while contentFields and parameters are overwritten by
    // the last call.
    print::PrintResult printPages(print::PrintRows& pages, print::PrintRows& rows,
                                  const print::PrintParameters& values) override {
        ++calls;
        for (int r = 0; r < pages.rowCount(); ++r)
            titles << pages.value(r, 1).toString();
        contentFields = rows.fieldNames();
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < contentFields.size(); ++f)
                row << rows.value(r, f);
            contents << row;
        }
        parameters = values;
        return answer;
    }

    // page is 1-based, so page 1 reads contents[0]. An unknown field name gives index -1 and an
    // out-of-range page gives an empty list; QList::value returns a default QVariant in both
    // cases, so the result is "" rather than a crash.
    QString field(int page, const QString& name) const {
        return contents.value(page - 1).value(int(contentFields.indexOf(name))).toString();
    }
};

class ListPrintTest : public ::testing::Test {
protected:
    // Every test starts with the usual VAT codes and the declarant flag INTERMEDIARIOIMPEGNOPRES
    // set to "1"; the first test reads that flag back on page 1.
    ListPrintTest() {
        fixture.addUsualVatCodes();
        fixture.exportParameters.declarant.insert("INTERMEDIARIOIMPEGNOPRES", "1");
    }

    /// A consolidated 2024 with `customers` customers and `suppliers` suppliers, one sale
    /// or purchase each; the last supplier has no partita IVA.
    void consolidateYear(int customers, int suppliers) {
        // Customer i gets partitaIva(1000 + i), code "C<i>" and protocol i, and keeps the
        // Registration defaults for its lines. That is why each customer page shows 100 and 22.
        for (int i = 1; i <= customers; ++i) {
            const QString code = QString("C%1").arg(i);
            fixture.addCustomer({code, QVariant(), partitaIva(1000 + i)});
            Registration r;
            r.id = QString("V%1").arg(i);
            r.customer = code;
            r.protocol = QString::number(i);
            fixture.add(r);
        }
        // Suppliers are numbered from 2001 up, except the last, which gets a codice fiscale and no
        // partita IVA. With consolidateYear(10, 5) that is F5 on page 16, whose PARTITAIVA prints
        // as " ". Purchases use causale "FA" and protocols from 101.
        for (int i = 1; i <= suppliers; ++i) {
            const QString code = QString("F%1").arg(i);
            const QVariant pi = i == suppliers ? QVariant() : QVariant(partitaIva(2000 + i));
            fixture.addSupplier({code, i == suppliers ? QVariant("BNCLCU80A01F205X") : QVariant(), pi});
            Registration r;
            r.id = QString("A%1").arg(i);
            r.customer = QVariant();
            r.supplier = code;
            r.causale = "FA";
            r.lines = {{"D", "22", amount("10.00"), amount("2.20")}};
            r.protocol = QString::number(100 + i);
            fixture.add(r);
        }
        // An ASSERT here only leaves this helper, not the calling test. Clearing the UI afterwards
        // leaves only the messages produced by printing for the tests to compare.
        ASSERT_TRUE(fixture.consolidate().completed()) << fixture.ui.texts().join(" | ").toStdString();
        fixture.ui.clear();
    }

    // Builds a printer over the fixture's transaction and the recording library, with the report
    // name passed through as given.
    StampaElenchi printer(const QString& reportName) {
        return StampaElenchi(*fixture.transaction, fixture.exportParameters, reportName, fixture.ui, library);
    }

    ListFixture fixture;
    RecordingLibrary library;
};

// 17 pages are expected: the declarant, 10 customers, 5 suppliers and the totals. Intero1 carries
// that same count. The definition file is created empty beforehand, so the printer finds a report
// at the given path.
TEST_F(ListPrintTest, PagesAreTheDeclarantEachCounterpartCustomersFirstAndTheTotals) {
    consolidateYear(10, 5);
    QMap<QString, QString> environment;
    brivalo::testing::TempDir dir;
    const QString definition = dir.path() + "/Report/ElCliFor.LST";
    QDir().mkpath(dir.path() + "/Report");
    QFile(definition).open(QIODevice::WriteOnly);
    StampaElenchi existing(
        *fixture.transaction, fixture.exportParameters, text::hostPath(definition), fixture.ui, library,
        nullptr, [&](const QString& name, const QString& value) { environment.insert(name, value); });
    ASSERT_TRUE(existing.Stampa("2024"));

    // Only the confirmation question appears, so a successful print adds no further message.
    EXPECT_EQ(fixture.ui.texts(), QStringList{"Procedere con la stampa?"});
    ASSERT_EQ(library.titles.size(), 17);
    EXPECT_EQ(library.titles.first(), "SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE");
    EXPECT_EQ(library.titles.mid(1, 10), QStringList(10, "CLIENTE"));
    EXPECT_EQ(library.titles.mid(11, 5), QStringList(5, "FORNITORE"));
    EXPECT_EQ(library.titles.last(), "DATI RIEPILOGATIVI");
    const print::PrintParameters expected{{"CampoVariazioniSaltoPagina", "NUMEROPAGINA"},
                                          {"NomeReport", text::hostPath(definition)},
                                          {"TitoloStampa", "Stampa elenco clienti fornitori"},
                                          {"Intero1", "17"}};
    EXPECT_EQ(library.parameters, expected);
    EXPECT_EQ(environment, expected); // the same values reach the window's store

    // The data rows: fixed fields, then the counterpart's and the totals' columns.
    EXPECT_EQ(library.contentFields.mid(0, 2), (QStringList{"NUMEROPAGINA", "SOGGDITTACF"}));
    EXPECT_TRUE(library.contentFields.contains("IMPONIBILEIVANONESPVARAP"));
    EXPECT_EQ(library.contentFields.indexOf("ANNO"), 1 + 20 + 14); // ELCFTOT's columns, ANNO first
    // Page 1: the declarant, blanks for what is not set, dates split.
    EXPECT_EQ(library.field(1, "ANNO"), "2024");
    EXPECT_EQ(library.field(1, "SOGGDITTACF"), "01234560017");
    EXPECT_EQ(library.field(1, "SOGGDITTACOGNOME"), " ");
    EXPECT_EQ(library.field(1, "SOGGDITTADATANASCITAGIORNO") + library.field(1, "SOGGDITTADATANASCITAMESE") +
                  library.field(1, "SOGGDITTADATANASCITAANNO"),
              "   ");
    EXPECT_EQ(library.field(1, "INTERMEDIARIODATAIMPEGNOGIORNO") + "/" +
                  library.field(1, "INTERMEDIARIODATAIMPEGNOMESE") + "/" +
                  library.field(1, "INTERMEDIARIODATAIMPEGNOANNO"),
              "15/02/2025");
    EXPECT_EQ(library.field(1, "INTERMEDIARIOIMPEGNOPRES"), "1");
    // Each page fills only the columns of its own group. TIPO is empty on the declarant page, ANNO
    // on a counterpart page, and PROGRESSIVO on the totals page.
    EXPECT_EQ(library.field(1, "TIPO"), "");
    // Counterpart pages in progressive order, amounts in whole euros as stored.
    EXPECT_EQ(library.field(2, "NUMEROPAGINA"), "2");
    EXPECT_EQ(library.field(2, "TIPO"), "C");
    EXPECT_EQ(library.field(2, "PROGRESSIVO"), "1");
    EXPECT_EQ(library.field(2, "IMPONIBILESOGGIMPOSTA"), "100");
    EXPECT_EQ(library.field(2, "IMPOSTA"), "22");
    EXPECT_EQ(library.field(11, "PROGRESSIVO"), "10");
    EXPECT_EQ(library.field(12, "TIPO"), "F");
    EXPECT_EQ(library.field(16, "PARTITAIVA"), " "); // a supplier without partita IVA
    EXPECT_EQ(library.field(16, "ANNO"), "");
    // The totals page.
    EXPECT_EQ(library.field(17, "ANNO"), "2024");
    EXPECT_EQ(library.field(17, "TOTCOMUNICAZIONICLI"), "10");
    EXPECT_EQ(library.field(17, "TOTIMPONIBILESOGGIMPOSTACLI"), "1000");
    EXPECT_EQ(library.field(17, "PROGRESSIVO"), "");
}

// Each case expects exactly one message, so the first failing check stops Stampa before any later
// check or question. The order runs: missing year, empty archive, unreachable archive, malformed
// year, year not consolidated. Declining the confirmation also returns false without calling the
// library.
TEST_F(ListPrintTest, ChecksComeFirstAndNothingIsPrintedWhenOneFails) {
    consolidateYear(1, 0);
    struct Case {
        QString year;
        QString archive;
        QString message;
    };
    const QString archive = text::hostPath(fixture.archivePath());
    const std::vector<Case> cases = {
        {"", archive, "Si prega di impostare un anno"},
        {"2024", "", "Posizione archivio impostata non valida"},
        {"2024", text::hostPath(fixture.archivePath() + ".manca"), "Posizione archivio impostata non valida"},
        {"24", archive, "Si prega di impostare un anno valido"},
        {"2023", archive, "L'anno impostato non è ancora stato consolidato"},
    };
    for (const Case& c : cases) {
        fixture.ui.clear();
        fixture.exportParameters.archivio = c.archive;
        EXPECT_FALSE(printer("C:\\X.LST").Stampa(c.year)) << c.year.toStdString();
        EXPECT_EQ(fixture.ui.texts(), QStringList{c.message}) << c.year.toStdString();
    }
    fixture.exportParameters.archivio = archive;
    fixture.ui.clear();
    fixture.ui.queueConfirmation(false);
    EXPECT_FALSE(printer("C:\\X.LST").Stampa("2024"));
    EXPECT_EQ(library.calls, 0);
}

// A missing library shows the library's own message text, while a failed print shows a fixed
// message instead of the library's text.
TEST_F(ListPrintTest, AMissingOrFailingPrintLibraryIsTold) {
    consolidateYear(1, 1);
    library.answer = {print::PrintOutcome::NotAvailable,
                      "La stampa non è disponibile: modulo VrCb non trovato.", "no module"};
    EXPECT_FALSE(printer("").Stampa("2024"));
    EXPECT_EQ(fixture.ui.texts().last(), "La stampa non è disponibile: modulo VrCb non trovato.");
    library.answer = {print::PrintOutcome::Failed, "pagina non valida", "pagina non valida"};
    EXPECT_FALSE(printer("").Stampa("2024"));
    EXPECT_EQ(fixture.ui.texts().last(), "Errore nell'accesso alla DLL VrCb delle stampe");
}

// The printFolder property points the module at the temporary folder and is reset afterwards so
// later tests are not affected. Five pages are expected: the declarant, 2 customers, 1 supplier
// and the totals. The PDF text is split into pages on form feeds.
TEST_F(ListPrintTest, ThePrintModuleWritesEveryPageWithTheStandardDefinition) {
    consolidateYear(2, 1);
    brivalo::testing::TempDir dir;
    qApp->setProperty("brivalo.printFolder", dir.path());
    // The installation has no definition yet: the standard one is written where it belongs.
    const QString definition = dir.path() + "/bin/Report/ElCliFor.LST";
    print::ModulePrintLibrary module({BRIVALO_VRCB_MODULE});
    StampaElenchi print(*fixture.transaction, fixture.exportParameters, text::hostPath(definition),
                        fixture.ui, module);
    ASSERT_TRUE(print.Stampa("2024")) << fixture.ui.texts().join('\n').toStdString();
    qApp->setProperty("brivalo.printFolder", QVariant());

    EXPECT_TRUE(QFileInfo(definition).isFile());
    const QString pdf = dir.path() + "/Stampa elenco clienti fornitori.pdf";
    ASSERT_EQ(brivalo::testing::pdfPageCount(pdf), 5);
    const QStringList pages = brivalo::testing::pdfText(pdf).split('\f');
    EXPECT_TRUE(pages[0].contains("SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Partita IVA: 01234560017")); // pdftotext keeps the "fi" ligature
    EXPECT_TRUE(pages[0].contains("Anno: 2024"));
    EXPECT_TRUE(pages[0].contains("Pagina 1 di 5"));
    EXPECT_FALSE(pages[0].contains("Progressivo"));
    EXPECT_TRUE(pages[1].contains("CLIENTE"));
    EXPECT_TRUE(pages[1].contains("Progressivo: 1"));
    EXPECT_TRUE(pages[1].contains("Imponibile soggetto a imposta: 100"));
    EXPECT_FALSE(pages[1].contains("Numero dei clienti"));
    EXPECT_TRUE(pages[3].contains("FORNITORE"));
    EXPECT_TRUE(pages[4].contains("DATI RIEPILOGATIVI"));
    EXPECT_TRUE(pages[4].contains("Numero dei clienti: 2"));
    EXPECT_TRUE(pages[4].contains("Pagina 5 di 5"));
}

} // namespace
