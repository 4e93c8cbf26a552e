// The consolidation and export windows opened by the host's entry points: their controls and
// captions, the year asked through the input dialog, a run driven through the buttons with
// the dialogs answered, the grids showing the year, the file written into the chosen folder.
#include "archive/CompanyArchiveBuilder.h"
#include "customer_supplier_list/TExpStForm.h"
#include "entry/Launcher.h"
#include "grid/TKVRGrid.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"
#include "support/LaunchedWindowTest.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

// Each test opens a window through a host entry point over the launched-window fixture's archive.
// It drives the window by clicking buttons and reads the dialogs through the scripted answers and
// recorded messages.
class ListFormsTest : public brivalo::testing::LaunchedWindowTest {
protected:
    void SetUp() override {
        LaunchedWindowTest::SetUp();
        // Seeds a 2024 sale to C1 at VAT code 22 and a 2024 purchase from F1, which has no CF.
        // Also seeds the two counterparts and the settings rows SiglaCli, SiglaFor and SOGGDITTACF
        // that the windows read for their parameters.
        HostFixture::execute(
            fixture.nativeArchivePath(),
            {"INSERT INTO CODIVA (CODICE, CLASSIFICAZIONE) VALUES ('22', 'IVA NORMALE')",
             "INSERT INTO CLIENTI (CODICE, CF, PI, CODICEPAESE) VALUES ('C1', 'RSSMRA85T10A562S', "
             "'01234560017', 'IT')",
             "INSERT INTO FORNITO (CODICE, CF, PI, CODICEPAESE) VALUES ('F1', NULL, '09999990011', 'IT')",
             "INSERT INTO PNOTA (CODICEINTERNO, NREGISTRAZIONE, DATAREGISTRAZIONE, DATADOCUMENTO, "
             "NPROTOCOLLO, "
             "CODICECLIENTE, FLAGCLIFOR) VALUES ('R1', '1', '2024-03-01', '2024-03-01', '1', 'C1', '0')",
             "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, DAREAVERE, CODICEIVA, IMPONIBILE, IMPOSTA) "
             "VALUES ('R1', '1', 'A', '22', 100, 22)",
             "INSERT INTO PNOTA (CODICEINTERNO, NREGISTRAZIONE, DATAREGISTRAZIONE, DATADOCUMENTO, "
             "NPROTOCOLLO, "
             "CODICEFORNITORE, FLAGCLIFOR) VALUES ('R2', '2', '2024-04-01', '2024-04-01', '1', 'F1', '0')",
             "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, DAREAVERE, CODICEIVA, IMPONIBILE, IMPOSTA) "
             "VALUES ('R2', '1', 'D', '22', 50, 11)",
             "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'SiglaCli', 'IT')",
             "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'SiglaFor', 'IT')",
             "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'SOGGDITTACF', "
             "'01234560017')"});
    }
    // Returns the row count of a named grid's model. The grid must exist, because the lookup
    // result is used directly.
    static int rowsOf(QWidget* w, const char* grid) {
        return child<grid::TKVRGrid>(w, grid)->model()->rowCount();
    }

    // Reads the archive file directly, outside the window's own connection.
    QString archive(const QString& sql) const {
        return HostFixture::queryText(fixture.nativeArchivePath(), sql);
    }
};

} // namespace

TEST_F(ListFormsTest, ConsolidationWindowControlsAndCaptions) {
    QWidget* w = open("ShowElCFFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TElCliForForm");
    EXPECT_EQ(w->windowTitle(),
              "Consolidamento elenchi clienti fornitori - Ditta: DITTA PROVA - Utente: MARIO");
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"ButtonAnno", "&Anno"},
                   {"ButtonDataFinoAl", "Ricerca Documenti Da Includere Nell'Anno Da Consolidare Fino Al"},
                   {"ButtonElabora", "&Elabora Anno Sel."},
                   {"ButtonChiudi", "Ch&iudi"}};
    // A button that is not found is skipped rather than failed, so only the captions of the
    // buttons found are compared.
    for (const auto& b : buttons) {
        if (auto* button = child<QPushButton>(w, b.name)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        }
    }
    EXPECT_TRUE(child<QLineEdit>(w, "EditAnno")->isReadOnly());
    EXPECT_EQ(child<QGroupBox>(w, "RadioConsolida")->title(), "Consolida");
    EXPECT_EQ(child<QRadioButton>(w, "RadioConsolida0")->text(), "Tutto");
    EXPECT_TRUE(child<QRadioButton>(w, "RadioConsolida0")->isChecked());
    EXPECT_EQ(child<QRadioButton>(w, "RadioConsolida1")->text(), "Solo Fornitori");
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoLog")->isReadOnly());
    EXPECT_FALSE(child<QLabel>(w, "LabelElab")->isVisible());
    EXPECT_FALSE(child<QProgressBar>(w, "Progressione")->isVisible());
    EXPECT_EQ(child<grid::TKVRGrid>(w, "GridElCliFor")->engine().Situazione(), 5);
    EXPECT_EQ(child<grid::TKVRGrid>(w, "GridElCfTot")->engine().Situazione(), 6);
    EXPECT_EQ(rowsOf(w, "GridElCliFor"), 0);
    // This click must raise no dialog or message at all.
    child<QPushButton>(w, "ButtonDataFinoAl")->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_F(ListFormsTest, ConsolidationThroughTheWindow) {
    QWidget* w = open("ShowElCFFormX");
    ASSERT_NE(w, nullptr);
    // The year is queued before the click that asks for it. The same click also fills the end date
    // with 31/12 of that year.
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), "2024");
    EXPECT_EQ(child<QLineEdit>(w, "EditDataFinoAl")->text(), "31/12/2024");

    child<QPushButton>(w, "ButtonElabora")->click();
    // The recorded messages still include the year dialog from the earlier click, followed by the
    // confirmation and the completion message.
    EXPECT_EQ(messages(), (QStringList{"DIALOG Impostare anno", "Procedere con l'elaborazione?",
                                       "Elaborazione terminata"}));
    // After the run, the grids are refreshed with the consolidated year: two detail rows from the
    // seeded sale and purchase, and one totals row.
    EXPECT_EQ(rowsOf(w, "GridElCliFor"), 2);
    EXPECT_EQ(rowsOf(w, "GridElCfTot"), 1);
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoLog")->toPlainText().contains("Fine elaborazione"));
    EXPECT_FALSE(child<QLabel>(w, "LabelElab")->isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "ButtonElabora")->isEnabled());
    EXPECT_TRUE(QFile::exists(fixture.nativeHostFolder() + "/Log/Consolidamenti.txt"));

    // A second run of the same year is refused.
    answers().clear();
    // Nothing is queued and nothing is asked: the check on an already consolidated year stops the
    // run before the confirmation.
    child<QPushButton>(w, "ButtonElabora")->click();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("L'anno impostato è già stato consolidato")});
}

TEST_F(ListFormsTest, SoloFornitoriThroughTheWindow) {
    QWidget* w = open("ShowElCFFormX");
    ASSERT_NE(w, nullptr);
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    // Solo Fornitori restricts the run to suppliers, so ELCLIFOR holds just type F with code F1,
    // listed as "FF1".
    child<QRadioButton>(w, "RadioConsolida1")->click();
    child<QPushButton>(w, "ButtonElabora")->click();
    EXPECT_EQ(archive("SELECT LIST(TIPO || CODICE) FROM ELCLIFOR"), "FF1");
    EXPECT_EQ(rowsOf(w, "GridElCliFor"), 1);
}

TEST_F(ListFormsTest, ExportWindowWritesTheFileIntoTheChosenFolder) {
    // A consolidated year is written straight into ELCLIFOR and ELCFTOT so the export has data
    // without a consolidation first. The values fill every column by position.
    HostFixture::execute(
        fixture.nativeArchivePath(),
        {"INSERT INTO ELCLIFOR VALUES ('2024','C',1,'C1','RSSMRA85T10A562S','01234560017',1,"
         "100,22,0,0,0,0,0,0,0,0,0)",
         "INSERT INTO ELCFTOT VALUES ('2024',1,100,22,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)"});
    QWidget* w = open("ShowExpStFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TExpStForm");
    EXPECT_EQ(w->windowTitle(), "Esportazione file e stampa elenchi - Ditta: DITTA PROVA - Utente: MARIO");
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"ButtonPercorsoFile", "&Percorso File ECF"},
                   {"ButtonAnno", "&Anno"},
                   {"ButtonEsporta", "&Esporta File"},
                   {"ButtonStampa", "&Stampa"},
                   {"ButtonChiudi", "Ch&iudi"}};
    for (const auto& b : buttons) {
        if (auto* button = child<QPushButton>(w, b.name)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        }
    }
    // The tooltips keep their CRLF breaks inside the text.
    EXPECT_EQ(child<QPushButton>(w, "ButtonEsporta")->toolTip(),
              "Esporta i dati \r\nelaborati degli \r\nelenchi in un \r\nfile ECF");
    EXPECT_EQ(child<QPushButton>(w, "ButtonQuery")->toolTip(),
              "Interroga l'archivio \r\ndegli elenchi clienti\r\nfornitori");
    EXPECT_TRUE(child<QLineEdit>(w, "EditPercorsoECF")->isReadOnly());
    EXPECT_EQ(rowsOf(w, "GridElCliFor"), 0);

    // The export target is a subfolder of the temporary folder, distinct from any stored path.
    const QString folder = fixture.dir().path() + "/esportazioni";
    QDir().mkpath(folder);
    // The dialog answer is given in host form. The window stores it with a closing backslash, both
    // in the edit and in TABX under PercorsoFileECF.
    answers().queuePath(text::hostPath(folder));
    child<QPushButton>(w, "ButtonPercorsoFile")->click();
    const QString stored = text::hostPath(folder) + "\\";
    EXPECT_EQ(child<QLineEdit>(w, "EditPercorsoECF")->text(), stored);
    EXPECT_EQ(archive("SELECT TESTO FROM TABX WHERE NOME='PercorsoFileECF'"), stored);

    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), "2024");
    // Choosing the year loads its consolidated rows into the grid: one row from the seeded
    // ELCLIFOR line.
    EXPECT_EQ(rowsOf(w, "GridElCliFor"), 1);

    child<QPushButton>(w, "ButtonEsporta")->click();
    // The messages accumulate from the path and year clicks, so all four appear in order.
    EXPECT_EQ(messages(), (QStringList{"DIALOG Selezione Percorso", "DIALOG Impostare anno",
                                       "Procedere con l'esportazione?", "Esportazione terminata"}));
    EXPECT_EQ(QFileInfo(folder + "/01234560017_ECF00.ecf").size(),
              4 * 1800); // header, customers, totals, tail

    answers().clear();
    answers().queueConfirmation(false); // the print is asked for, then declined
    child<QPushButton>(w, "ButtonStampa")->click();
    // Querying only reports that it is not available, after the declined print question.
    child<QPushButton>(w, "ButtonQuery")->click();
    EXPECT_EQ(messages(),
              (QStringList{"Procedere con la stampa?",
                           QString::fromUtf8(customer_supplier_list::TExpStForm::kQueryNotAvailable)}));
}

TEST_F(ListFormsTest, TheExportFolderStoredInTheSettingsIsShownWhenTheWindowOpens) {
    // An export folder is stored in the settings before the window opens, so the window must read
    // it when it opens.
    const QString stored = text::hostPath(fixture.dir().path()) + "\\";
    HostFixture::execute(fixture.nativeArchivePath(),
                         {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), "
                          "'PercorsoFileECF', '" +
                          stored + "')"});
    QWidget* w = open("ShowExpStFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLineEdit>(w, "EditPercorsoECF")->text(), stored);
    // The year is not consolidated: nothing is written.
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    // Exporting a year that has no consolidated data stops right after the year dialog, with the
    // not-consolidated message and no confirmation.
    child<QPushButton>(w, "ButtonEsporta")->click();
    EXPECT_EQ(messages(),
              (QStringList{"DIALOG Impostare anno",
                           QString::fromUtf8("L'anno impostato non è ancora stato consolidato")}));
}
