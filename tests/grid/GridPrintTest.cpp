// Printing a grid: which columns fit and how wide they print, the print job and its dialog from the grid's
// "Stampa" through the print module to a PDF (checked by its text), the columns printed as the grid shows
// them, and what the user is told when the definition cannot be written or the print library is missing or
// fails.

#include "GridArchive.h"
#include "GridWindow.h"
#include "grid/ArchiveQuery.h"
#include "grid/GridReportDefinition.h"
#include "grid/TKVRGrid.h"
#include "grid/TKVRGridStampa.h"
#include "grid/TStKVRGridForm.h"
#include "platform/print/ParameterBlock.h"
#include "platform/print/PrintLibrary.h"
#include "platform/print/PrintTexts.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::grid;

namespace {

// ---- columns and definitions ------------------------------------------------------------

std::vector<int> widths(const std::vector<PrintedColumn>& columns) {
    std::vector<int> out;
    for (const PrintedColumn& c : columns)
        out.push_back(c.widthMm);
    return out;
}

std::vector<GridPrintColumn> columnsOfMillimetres(const std::vector<int>& millimetres) {
    std::vector<GridPrintColumn> out;
    for (size_t i = 0; i < millimetres.size(); ++i)
        out.push_back(
            {QString("F%1").arg(i), QString("T%1").arg(i), int(millimetres[i] * kPixelsPerMillimetre)});
    return out;
}

} // namespace

// Each case below is traced as page room in millimetres: portrait gives 195 (50 + 145, 100 + 95,
// and the clipped 250), landscape gives 282 (100 + 100 + 82); without forcing, a column that does
// not fit whole is dropped along with every one after it.
TEST(GridPrintColumns, ColumnsThatFitOrTakeTheRoomLeft) {
    const struct {
        const char* name;
        std::vector<int> millimetres;
        bool landscape;
        bool force;
        std::vector<int> printed;
    } cases[] = {
        {"fit without forcing", {50, 60, 70}, false, false, {50, 60, 70}},
        {"too many without forcing", {100, 90, 30}, false, false, {100, 90}},
        {"too many forcing", {100, 90, 30}, false, true, {100, 90, 5}},
        {"all fit forcing widens the last", {50, 60}, false, true, {50, 145}},
        {"landscape three of 100 forcing", {100, 100, 100}, true, true, {100, 100, 82}},
        {"landscape three of 100 not forcing", {100, 100, 100}, true, false, {100, 100}},
        {"exactly full forcing adds nothing", {100, 95, 40}, false, true, {100, 95}},
        {"a first column wider than the page", {250, 20}, false, false, {195}},
        {"no columns", {}, false, true, {}},
    };
    // "too many forcing" keeps 100 and 90 (190), then gives the third column the 5 left; "exactly
    // full forcing" fills the 195 with 100 + 95, so the 40 has no room and no column is added.
    for (const auto& c : cases) {
        GridPrintOptions options;
        options.landscape = c.landscape;
        options.forceLastColumn = c.force;
        // Failures carry the case name, since all cases share this one expectation.
        EXPECT_EQ(widths(chooseColumns(columnsOfMillimetres(c.millimetres), options)), c.printed) << c.name;
    }
    // Pixels back to millimetres: 378 gives exactly 100, and 2 pixels still count as one
    // millimetre rather than zero.
    EXPECT_EQ(widthInMillimetres(378), 100);
    EXPECT_EQ(widthInMillimetres(2), 1);
}

// ---- the grid's print ------------------------------------------------------------------

namespace {

/// A print library that keeps what it was handed, and the definition as it was at the call.
class CapturingPrintLibrary : public print::PrintLibrary {
public:
    print::PrintResult printDataSet(bool, print::PrintRows&, const print::PrintParameters&) override {
        return {};
    }
    print::PrintResult printPages(print::PrintRows&, print::PrintRows&,
                                  const print::PrintParameters&) override {
        return {};
    }
    // The grid removes its definition after printing, as definitionsLeft checks in each test, so
    // the file at reportPath is read here, during the call, while it still exists; an unparsable
    // block leaves block empty and definition untouched.
    print::PrintResult printParameterBlock(int userNumber, const QString& text) override {
        this->user = userNumber;
        block = print::ParameterBlock::parse(text);
        if (block) {
            // The block carries the path in host form, with backslashes, so it is turned into a
            // native path before opening.
            QFile file(text::nativePath(block->reportPath));
            if (file.open(QIODevice::ReadOnly))
                definition = print::LstDocument::parse(file.readAll());
        }
        return {};
    }
    std::vector<QString> titles() const {
        std::vector<QString> out;
        // Header titles from every Object section in order, one per header column; an Object
        // without that table path adds nothing.
        for (const print::LstSection* object : definition.sections("Object"))
            if (const print::LstSection* columns =
                    object->find("@Tables/Tables/Table/Header/Lines/Line/Columns"))
                for (const print::LstSection* column : columns->children("Column"))
                    out.push_back(column->value("Text"));
        return out;
    }

    int user = 0;
    std::optional<print::ParameterBlock> block;
    print::LstDocument definition;
};

class GridPrintTest : public brivalo::testing::GridWidgetTest {
protected:
    // Sixty clients C001 to C060 (three digits, zero-filled): odd numbers are ROSSI and even ones
    // BIANCHI, multiples of 3 are in ROMA and the rest in MILANO.
    void SetUp() override {
        archive.createArchiveTable("CLIENTI");
        QList<QVariantList> rows;
        for (int i = 1; i <= 60; ++i)
            rows << QVariantList{QString("C%1").arg(i, 3, 10, QChar('0')),
                                 i % 2 ? QString("ROSSI %1").arg(i) : QString("BIANCHI %1").arg(i),
                                 i % 3 ? "MILANO" : "ROMA"};
        archive.insert("CLIENTI", {"CODICE", "RAGSOC", "CITTA"}, rows);
        // The host and print folders are application properties; TearDown clears both so a later
        // test does not inherit these temporary folders.
        qApp->setProperty("brivalo.hostFolder", archive.fixture().nativeHostFolder());
        qApp->setProperty("brivalo.printFolder", pdfs.path());
    }
    void TearDown() override {
        qApp->setProperty("brivalo.hostFolder", QVariant());
        qApp->setProperty("brivalo.printFolder", QVariant());
    }

    void openGrid(int situation = 1) {
        showGrid(QStringList{"SELECT CODICE, RAGSOC, CITTA FROM CLIENTI"}, "CLIENTI", situation);
        // The bin folder is where the print writes its definition; the unwritable case later
        // points it elsewhere.
        grid->engine().setBinDir(archive.fixture().hostFolder());
        view->open();
    }

    /// The grid's print library from now on: one that keeps what each print hands it.
    std::shared_ptr<CapturingPrintLibrary> captureThePrint() {
        // The grid owns each library its factory returns and may drop it, so every print gets a
        // fresh Forward that hands printParameterBlock on to this one shared capture, which
        // outlives them and is what the test inspects.
        auto capture = std::make_shared<CapturingPrintLibrary>();
        grid->setPrintLibraryFactory([capture] {
            struct Forward : CapturingPrintLibrary {
                std::shared_ptr<CapturingPrintLibrary> to;
                print::PrintResult printParameterBlock(int userNumber, const QString& text) override {
                    return to->printParameterBlock(userNumber, text);
                }
            };
            auto forward = std::make_unique<Forward>();
            forward->to = capture;
            return forward;
        });
        return capture;
    }

    void useModule(const QString& path) {
        grid->setPrintLibraryFactory(
            [path] { return std::make_unique<print::ModulePrintLibrary>(QStringList{path}); });
    }

    /// "Stampa" from the grid's menu; `step` runs in the print dialog, which is closed afterwards.
    void printFromMenu(const std::function<void(TStKVRGridForm&)>& step) {
        // The zero-delay timer is queued before the action opens the dialog, so it fires from the
        // dialog's own event loop while the dialog is up. A failed ASSERT inside it returns only
        // from the lambda, leaving ran false for the check at the end.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TStKVRGridForm* dialog = grid->printDialog();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            step(*dialog);
            // Closing is done here so the dialog's loop ends and trigger returns.
            dialog->findChild<QPushButton*>("ButtonChiudi")->click();
        });
        // The Stampa action is looked up only after the popup menu is raised.
        grid->popupMenu();
        QAction* print = grid->findChild<QAction*>("MenuStampa");
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(print->isEnabled());
        print->trigger();
        EXPECT_TRUE(ran);
    }

    // Definitions left in the host's Report folder; every test expects none after printing.
    QStringList definitionsLeft() {
        return QDir(archive.fixture().nativeHostFolder() + "/Report").entryList({"*.LST"}, QDir::Files);
    }

    brivalo::testing::TempDir pdfs;
};

} // namespace

TEST_F(GridPrintTest, TheDialogStartsFromItsDefaults) {
    openGrid();
    useModule(BRIVALO_VRCB_MODULE);
    printFromMenu([](TStKVRGridForm& dialog) {
        // The title is "Stampa" followed by the table name, and the same text names the PDF and
        // the parameter block's title.
        EXPECT_EQ(dialog.windowTitle(), "Stampa CLIENTI");
        EXPECT_EQ(dialog.size(), QSize(800, 400));
        const struct {
            const char* control;
            bool checked;
        } radios[] = {{"RadioAllineaIntestazione0", true}, {"RadioAllineaIntestazione1", false},
                      {"RadioOrientamentoPagina0", true},  {"RadioOrientamentoPagina1", false},
                      {"RadioDimensioneFont0", false},     {"RadioDimensioneFont1", true},
                      {"RadioDimensioneFont2", false},     {"CheckNumeraPagine", false},
                      {"CheckTroncaTesti", false},         {"CheckForzaUltimaColonna", true}};
        for (const auto& r : radios) {
            auto* button = dialog.findChild<QAbstractButton*>(r.control);
            ASSERT_NE(button, nullptr) << r.control;
            EXPECT_EQ(button->isChecked(), r.checked) << r.control;
        }
        const GridPrintOptions options = dialog.options();
        EXPECT_TRUE(options.heading1.isEmpty() && options.heading2.isEmpty());
        EXPECT_EQ(options.fontSize, 10);
        EXPECT_TRUE(options.forceLastColumn);
        ASSERT_NE(dialog.editReportAction(), nullptr);
        EXPECT_EQ(dialog.editReportAction()->text(), "Apri editazione report (assistenza tecnica)");
    });
}

TEST_F(GridPrintTest, StampaPrintsEveryRowOfTheSearchWithTheHeadingsAndPageNumbers) {
    openGrid();
    useModule(BRIVALO_VRCB_MODULE);
    // After the search only the odd, ROSSI rows should remain, and the print covers all of them,
    // not just those on screen.
    grid->engine().beginSearch(grid->engine().columns().indexOfField("RAGSOC"));
    grid->engine().search(brivalo::testing::makeRequest("rossi", SearchKind::StartsWith, true));
    grid->engine().endSearch(false);
    printFromMenu([](TStKVRGridForm& dialog) {
        dialog.findChild<QLineEdit*>("EditIntestazione1")->setText("Clienti \"ROSSI\"");
        dialog.findChild<QLineEdit*>("EditIntestazione2")->setText("Ricerca per ragione sociale");
        dialog.findChild<QCheckBox*>("CheckNumeraPagine")->setChecked(true);
        dialog.findChild<QPushButton*>("ButtonAnteprima")->click();
    });
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(definitionsLeft().isEmpty()) << definitionsLeft().join(",").toStdString();
    // The PDF is named after the dialog title and written into the print folder set in SetUp.
    const QString pdf = pdfs.file("Stampa CLIENTI.pdf");
    const QString text = brivalo::testing::pdfText(pdf);
    EXPECT_TRUE(text.contains("Clienti \"ROSSI\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ricerca per ragione sociale"));
    EXPECT_TRUE(text.contains("CODICE") && text.contains("RAGSOC") && text.contains("CITTA"));
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(text.contains(QString("ROSSI %1 ").arg(i)), i % 2 == 1) << i;
    EXPECT_FALSE(text.contains("BIANCHI"));
    // The page total is compared with the PDF's own page count rather than with a fixed number.
    EXPECT_TRUE(text.contains(QString("Pag. 1 di %1").arg(brivalo::testing::pdfPageCount(pdf))));
}

TEST_F(GridPrintTest, TheColumnsPrintedAreThoseTheGridShows) {
    // Positions not kept: the grid stores its layout under the negative situation, and the
    // printout still has the columns as they are on the screen.
    archive.execute(
        {"INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'DisabilitaMemPosGriglie', '1', 1)"});
    // With the TABX setting inserted above, situation 4 lays out under -4, which the next
    // assertion confirms.
    openGrid(4);
    GridEngine& engine = grid->engine();
    ASSERT_EQ(engine.layoutSituation(), -4);
    engine.moveColumn(engine.columns().indexOfField("CITTA"), 0);
    // 378 pixels is 100 mm, as the first test checks, and shows up below as the body width 100000.
    engine.resizeColumn(engine.columns().indexOfField("RAGSOC"), 378);
    grid->setColumnHidden(engine.columns().indexOfField("CODICE"), true);
    // The grid hides a column through its layout: store it so and reload.
    engine.saveLayout();
    // The saved layout is edited directly: CODICE becomes invisible, and CITTA gets the title
    // Città, which the printed header must take up after loadLayout.
    archive.execute(
        {"UPDATE STOASP1 SET VISIBILE=0, NOMECOLONNA='Codice' WHERE CODICESITUAZIONE=-4 AND "
         "NOMECAMPO='CODICE'",
         "UPDATE STOASP1 SET NOMECOLONNA='Città' WHERE CODICESITUAZIONE=-4 AND NOMECAMPO='CITTA'"});
    engine.loadLayout();

    const std::shared_ptr<CapturingPrintLibrary> capture = captureThePrint();
    printFromMenu([](TStKVRGridForm& dialog) {
        // Forcing is turned off so RAGSOC, now the last column, keeps its 100 mm instead of being
        // widened to fill the page.
        dialog.findChild<QCheckBox*>("CheckForzaUltimaColonna")->setChecked(false);
        dialog.findChild<QPushButton*>("ButtonAnteprima")->click();
    });
    ASSERT_TRUE(capture->block.has_value());
    // User 1 is the one GridWindow sets on the engine.
    EXPECT_EQ(capture->user, 1);
    EXPECT_EQ(capture->block->title, "Stampa CLIENTI");
    EXPECT_EQ(capture->block->mode, print::ParameterBlock::Mode::Preview);
    EXPECT_TRUE(capture->block->reportPath.startsWith(archive.fixture().hostFolder() + "Report\\StKVRGrid_"));
    EXPECT_TRUE(capture->block->reportPath.endsWith(".LST"));
    // CODICE is gone and CITTA comes first with its layout title. Header texts are quoted
    // literals, while body texts, checked below, name the field unquoted.
    EXPECT_EQ(capture->titles(), std::vector<QString>({"\"Città\"", "\"RAGSOC\""}));
    const print::LstSection* body = nullptr;
    // Only the first Object that has a body column list is taken.
    for (const print::LstSection* object : capture->definition.sections("Object"))
        if (!body)
            body = object->find("@Tables/Tables/Table/Body/Lines/Line/Columns");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->children("Column").size(), 2u);
    EXPECT_EQ(body->children("Column")[1]->value("Text"), "RAGSOC");
    EXPECT_EQ(body->children("Column")[1]->value("Width"), "100000");
    EXPECT_TRUE(definitionsLeft().isEmpty());
}

TEST_F(GridPrintTest, TheUserIsToldWhenTheDefinitionOrThePrintLibraryFails) {
    openGrid();
    const struct {
        const char* name;
        QString module;
        QString binDir;
        ui::MessageKind kind;
        QString text;
    } cases[] = {
        {"missing", "/nessuna/cartella/VrCb", {}, ui::MessageKind::Warning, print::texts::kModuleMissing},
        {"without entry point",
         FAKE_EMPTY_MODULE,
         {},
         ui::MessageKind::Warning,
         QString(print::texts::kEntryMissing) + "ShowVrCb11UniFormD."},
        {"failing",
         FAKE_FAILING_MODULE,
         {},
         ui::MessageKind::Error,
         "Errore nell'accesso alla DLL VrCb:\nguasto di prova nella stampa"},
        {"unwritable", FAKE_FAILING_MODULE, archive.fixture().hostFolder() + "user\\user.fdb\\",
         ui::MessageKind::Error, "Errore durante la creazione (o sovrascrittura) del file"},
    };
    for (const auto& c : cases) {
        // Messages from the previous case are cleared so each case sees exactly one.
        ui.clear();
        if (!c.binDir.isEmpty())
            grid->engine().setBinDir(c.binDir);
        useModule(c.module);
        printFromMenu(
            [](TStKVRGridForm& dialog) { dialog.findChild<QPushButton*>("ButtonAnteprima")->click(); });
        ASSERT_EQ(ui.shown().size(), 1u) << c.name;
        EXPECT_EQ(ui.shown()[0].kind, c.kind) << c.name;
        EXPECT_TRUE(ui.shown()[0].text.startsWith(c.text))
            << c.name << ": " << ui.shown()[0].text.toStdString();
        // A failed print still leaves no definition behind.
        EXPECT_TRUE(definitionsLeft().isEmpty()) << c.name;
    }
    // No case may produce a PDF.
    EXPECT_TRUE(QDir(pdfs.path()).isEmpty());
}

TEST_F(GridPrintTest, TheDesignerOpensOnTheDefinitionInsteadOfThePreview) {
    openGrid();
    const std::shared_ptr<CapturingPrintLibrary> capture = captureThePrint();
    printFromMenu([](TStKVRGridForm& dialog) {
        dialog.findChild<QRadioButton*>("RadioOrientamentoPagina1")->setChecked(true);
        // The report editor is opened from the dialog in place of the preview button, so the block
        // goes out in designer mode.
        dialog.editReportAction()->trigger();
    });
    ASSERT_TRUE(capture->block.has_value());
    EXPECT_EQ(capture->block->mode, print::ParameterBlock::Mode::Designer);
    // The landscape choice made in the dialog reaches the Layout section of the definition the
    // designer receives.
    EXPECT_EQ(capture->definition.first("Layout")->value("Orientation"), "2");
    EXPECT_TRUE(definitionsLeft().isEmpty());
}
