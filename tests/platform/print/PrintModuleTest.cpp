// The print module itself, loaded as the windows load it: the report a definition
// describes, over the rows it is handed, written as PDF when the host asks for direct
// files (checked by its text), one page per value of the page-break field for the page
// prints, its failures, and the designer's editing of the columns.

#include "PrintRowsTable.h"
#include "ReportDesigner.h"
#include "ReportOutput.h"
#include "platform/print/ReportExpression.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::print;
using brivalo::testing::PrintRowsTable;

namespace {

void addColumn(LstSection& columns, const QString& text, int widthMm, bool wrap) {
    LstSection& column = columns.section("Column");
    column.add("Width", QString::number(widthMm * 1000)).add("Align", "0").add("LineWrap", wrap ? "1" : "0");
    column.section("Font").add("FaceName", "\"Arial\"").add("Size", "10");
    column.add("Text", text);
}

LstSection& addText(LstDocument& document, const QString& top, const QStringList& lines, bool shown = true) {
    LstSection& object = document.section("Object");
    object.add("ObjectName", "Text").add("Condition", shown ? "True" : "False");
    object.add("Position/Left", "10000").add("Position/Top", top).add("Position/Width", "190000");
    object.add("Position/Height", "10000");
    LstSection& block = object.section("@Lines").section("Lines");
    for (const QString& text : lines)
        block.section("Line").add("Align", "0").add("Text", text);
    return object;
}

/// A small definition: a heading, a page number and, when asked, a table of two columns.
LstDocument definition(bool table, bool wrapDescription = true) {
    LstDocument document;
    document.section("Layout").add("xSize", "210000").add("ySize", "296900").add("Orientation", "1");
    addText(document, "8000", {"\"Elenco articoli \"+Chr$(34)+\"prova\"+Chr$(34)", "TITOLO"});
    addText(document, "280000", {"\"Pag. \"+Page$()+\" di \"+TotalPages$()"});
    if (table) {
        LstSection& object = document.section("Object");
        object.add("ObjectName", "Table").add("Condition", "True");
        object.add("Position/Left", "10000").add("Position/Top", "30000").add("Position/Width", "190000");
        object.add("Position/Height", "240000");
        LstSection& t = object.section("@Tables").section("Tables").section("Table");
        addColumn(t.section("Header").section("Lines").section("Line").section("Columns"), "\"Codice\"", 30,
                  true);
        LstSection& body = t.section("Body").section("Lines").section("Line").section("Columns");
        addColumn(body, "CODICE", 30, true);
        addColumn(body, "DESCRIZIONE", 40, wrapDescription);
        addColumn(*t.find("Header/Lines/Line/Columns"), "\"Descrizione\"", 40, true);
    }
    return document;
}

class PrintModuleTest : public ::testing::Test {
protected:
    void SetUp() override { qApp->setProperty(module::kPrintFolderProperty, folder.path()); }
    void TearDown() override { qApp->setProperty(module::kPrintFolderProperty, QVariant()); }

    QString writeDefinition(const LstDocument& document, const QString& name = "prova.LST") {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.serialize());
        return file.fileName();
    }

    brivalo::testing::TempDir folder;
    ModulePrintLibrary library{{BRIVALO_VRCB_MODULE}};
};

} // namespace

TEST_F(PrintModuleTest, RowsArePrintedWithTheHeadingTheTitlesAndThePageNumbers) {
    const QString report = writeDefinition(definition(true));
    QList<QVariantList> rows;
    for (int i = 1; i <= 120; ++i)
        rows << QVariantList{QString("A%1").arg(i, 3, 10, QChar('0')), QString("Articolo numero %1").arg(i)};
    PrintRowsTable data({"CODICE", "DESCRIZIONE", "TITOLO"}, rows);
    const PrintResult result =
        library.printDataSet(true, data, {{"TitoloStampa", "Articoli"}, {"NomeReport", report}});
    ASSERT_EQ(result.outcome, PrintOutcome::Printed) << result.message.toStdString();

    const QString pdf = folder.file("Articoli.pdf");
    const int pages = brivalo::testing::pdfPageCount(pdf);
    EXPECT_GE(pages, 2);
    const QString text = brivalo::testing::pdfText(pdf);
    EXPECT_EQ(text.count("Elenco articoli \"prova\""), pages);
    EXPECT_EQ(text.count("Codice"), pages) << "titles on every page";
    EXPECT_TRUE(text.contains("Descrizione"));
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(text.contains(QString("A%1").arg(i, 3, 10, QChar('0')) + " ")) << i;
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QString("Pag. %1 di %2").arg(p).arg(pages))) << p;
}

TEST_F(PrintModuleTest, ALongTextWrapsInsideItsColumnOrIsCut) {
    const QString longText =
        "PRIMA SECONDA TERZA QUARTA QUINTA SESTA SETTIMA OTTAVA NONA DECIMA ULTIMAPAROLA";
    for (const bool wrap : {true, false}) {
        const QString report = writeDefinition(definition(true, wrap));
        PrintRowsTable data({"CODICE", "DESCRIZIONE", "TITOLO"}, {{"X1", longText, ""}});
        const QString title = wrap ? "A capo" : "Troncato";
        ASSERT_EQ(
            library.printDataSet(false, data, {{"TitoloStampa", title}, {"NomeReport", report}}).outcome,
            PrintOutcome::Printed);
        const QString text = brivalo::testing::pdfText(folder.file(title + ".pdf"));
        EXPECT_TRUE(text.contains("PRIMA SECONDA")) << wrap;
        EXPECT_EQ(text.contains("ULTIMAPAROLA"), wrap) << text.toStdString();
    }
}

TEST_F(PrintModuleTest, PagesBreakOnTheirFieldAndShowTheirTitles) {
    const QString report = writeDefinition(definition(false));
    PrintRowsTable pages(
        {"NUMEROPAGINA", "TITOLO"},
        {{1, "SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE"}, {2, "CLIENTE"}, {3, "DATI RIEPILOGATIVI"}});
    PrintRowsTable contents({"NUMEROPAGINA", "CODICE"}, {{1, "D"}, {2, "C1"}, {3, "T"}});
    const PrintResult result = library.printPages(pages, contents,
                                                  {{"TitoloStampa", "Stampa elenco clienti fornitori"},
                                                   {"NomeReport", report},
                                                   {"CampoVariazioniSaltoPagina", "NUMEROPAGINA"},
                                                   {"Intero1", "3"}});
    ASSERT_EQ(result.outcome, PrintOutcome::Printed) << result.message.toStdString();
    const QString pdf = folder.file("Stampa elenco clienti fornitori.pdf");
    EXPECT_EQ(brivalo::testing::pdfPageCount(pdf), 3);
    const QStringList text = brivalo::testing::pdfText(pdf).split('\f');
    ASSERT_GE(text.size(), 3);
    EXPECT_TRUE(text[0].contains("SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE"));
    EXPECT_TRUE(text[1].contains("CLIENTE") && text[1].contains("Pag. 2 di 3"));
    EXPECT_TRUE(text[2].contains("DATI RIEPILOGATIVI"));
}

TEST_F(PrintModuleTest, FailuresInsideTheModuleSayWhatWentWrong) {
    PrintRowsTable data({"CODICE"}, {{"X"}});
    const struct {
        QString report;
        const char* cause;
    } cases[] = {
        {folder.file("assente.LST"), "impossibile leggere la definizione di stampa"},
        {"", "nessuna definizione di stampa"},
        {writeDefinition(definition(true), "campi.LST"), "nomina il campo DESCRIZIONE"},
    };
    for (const auto& c : cases) {
        const PrintResult result = library.printDataSet(true, data, {{"NomeReport", c.report}});
        EXPECT_EQ(result.outcome, PrintOutcome::Failed);
        EXPECT_TRUE(result.message.contains(c.cause)) << result.message.toStdString();
    }
    EXPECT_EQ(library.printParameterBlock(1, "niente").message, "parametri di stampa non validi");
}

TEST(ReportDesignerTest, ColumnsAreMovedChangedAddedAndRemovedKeepingTheirOtherEntries) {
    LstDocument document = definition(true);
    std::vector<module::DesignerColumn> columns = module::designerColumns(document);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].title, "Codice");
    EXPECT_EQ(columns[1].field, "DESCRIZIONE");
    EXPECT_EQ(columns[1].widthMm, 40);

    std::swap(columns[0], columns[1]);
    columns[0].title = "Descrizione \"lunga\"";
    columns[0].widthMm = 80;
    columns[0].align = 2;
    columns.push_back({"Nuova", "NUOVA", 25, 1, false, -1});
    ASSERT_TRUE(module::applyDesignerColumns(document, columns));

    const LstDocument read = LstDocument::parse(document.serialize());
    const std::vector<module::DesignerColumn> after = module::designerColumns(read);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].title, "Descrizione \"lunga\"");
    EXPECT_EQ(after[0].field, "DESCRIZIONE");
    EXPECT_EQ(after[0].widthMm, 80);
    EXPECT_EQ(after[0].align, 2);
    EXPECT_EQ(after[1].field, "CODICE");
    EXPECT_EQ(after[2].field, "NUOVA");
    EXPECT_FALSE(after[2].wrap);
    const LstSection* body =
        read.sections("Object").back()->find("@Tables/Tables/Table/Body/Lines/Line/Columns");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->value("Columns"), "3");
    EXPECT_EQ(body->children("Column")[0]->child("Font")->value("FaceName"), "\"Arial\"") << "kept";

    columns.erase(columns.begin());
    module::applyDesignerColumns(document, columns);
    EXPECT_EQ(module::designerColumns(document).size(), 2u);
}

TEST_F(PrintModuleTest, TheDesignerSavesTheDefinitionItWasOpenedOn) {
    const QString report = writeDefinition(definition(true));
    QTimer::singleShot(0, [] {
        QWidget* designer = QApplication::activeModalWidget();
        ASSERT_NE(designer, nullptr);
        EXPECT_EQ(designer->objectName(), "ReportDesigner");
        auto* grid = designer->findChild<QTableWidget*>("GridColonne");
        ASSERT_NE(grid, nullptr);
        static_cast<QSpinBox*>(grid->cellWidget(0, 2))->setValue(55);
        grid->item(0, 0)->setText("Cod.");
        designer->findChild<QPushButton*>("ButtonSalva")->click();
    });
    const QString block = "<KVRForm><SQLStampa>SELECT 1 FROM RDB$DATABASE</SQLStampa><NomeReport>" + report +
                          "</NomeReport><TitoloStampa>Stampa X</TitoloStampa>"
                          "<EditaReportDiretto>1</EditaReportDiretto></KVRForm>";
    const PrintResult result = library.printParameterBlock(1, block);
    ASSERT_EQ(result.outcome, PrintOutcome::Printed) << result.message.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<module::DesignerColumn> columns =
        module::designerColumns(LstDocument::parse(file.readAll()));
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].widthMm, 55);
    EXPECT_EQ(columns[0].title, "Cod.");
}
