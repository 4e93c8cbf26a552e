// The three windows opened by the host's entry points on a small company: the groups of a
// year, the consolidation with its grids, and the art. 21 file, each driven through its
// buttons with its questions answered directly; and the preview of a group and its buttons.
#include "SpesometroFixture.h"
#include "forms_common/WindowSession.h"
#include "grid/TKVRGrid.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "spesometro_2011/GroupDialogsForms.h"
#include "support/HostFixture.h"
#include "support/LaunchedWindowTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::spesometro_2011;
using brivalo::testing::HostFixture;

namespace {

class Spe2011Forms : public brivalo::testing::LaunchedWindowTest {
protected:
    void SetUp() override {
        LaunchedWindowTest::SetUp();
        // The folder must exist because PercorsoFileECF below points at it, and the export window
        // checks that path.
        QDir().mkpath(exportFolder());
        // Name and value pairs, each written to TABX with a new code from CODICETABXCOUNTER. The
        // windows read them as the company settings.
        const QStringList settings = {"ImportoSpesometro",
                                      "3000",
                                      "AggregaGruppi",
                                      "1",
                                      "AnnoSpesometroDefault",
                                      "2024",
                                      "RiconoscimentoCli",
                                      "0",
                                      "SiglaCli",
                                      "IT",
                                      "SOGGDITTACF",
                                      "01234560017",
                                      "PercorsoFileECF",
                                      text::hostPath(exportFolder()) + "\\"};
        QStringList sql;
        for (int i = 0; i < settings.size(); i += 2)
            sql << QString(
                       "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), '%1', "
                       "'%2')")
                       .arg(settings[i], settings[i + 1]);
        // A single Italian customer whose VAT number and fiscal code are the same.
        sql << "INSERT INTO CLIENTI (CODICE, RAGSOC, NAZIONE, CODICEPAESE, PI, CF) VALUES ('C1', 'Cliente "
               "uno', "
               "'ITALIA', 'IT', '01234560017', '01234560017')";
        // Three registrations, R1 to R3, dated the 10th of January, February and March 2024. Each
        // has one "A" line of 2000 taxable and 440 VAT, so the customer's year totals 6000 against
        // the threshold of 3000.
        for (int n = 1; n <= 3; ++n)
            sql << QString("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CAUSALE, NDOCUMENTO, "
                           "DATADOCUMENTO, "
                           "TIPOREGISTROIVA, NREGISTROIVA, NPROTOCOLLO, CODICECLIENTE, IMPONIBILE, "
                           "CODICEINTERNO, "
                           "FLAGCLIFOR) VALUES ('2024-0%1-10', '%1', 'FV', 'FT%1', '2024-0%1-10', 'V', '1', "
                           "'%1', 'C1', "
                           "2000, 'R%1', '0')")
                       .arg(n)
                << QString(
                       "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, DAREAVERE, IMPONIBILE, CODICEIVA, "
                       "IMPOSTA) VALUES ('R%1', '1', 'A', 2000, '22', 440)")
                       .arg(n);
        HostFixture::execute(fixture.nativeArchivePath(), sql);
    }
    // The same folder the SetUp settings name, under the launched host's temporary folder.
    QString exportFolder() const { return fixture.dir().path() + "/ecf"; }

    QString archiveText(const QString& sql) {
        return HostFixture::queryText(fixture.nativeArchivePath(), sql);
    }
};

} // namespace

TEST_F(Spe2011Forms, TheGroupWindowGroupsTheYear) {
    QWidget* w = open("ShowElabGruppiFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TElabGruppiForm");
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), "2024");
    EXPECT_EQ(child<QLabel>(w, "LabelSoglia")->text(), "3000");
    for (const char* name :
         {"ButtonPIvaCliente", "ButtonElabCliente", "ButtonPIvaFornitore", "ButtonElabFornitore",
          "ButtonMostraInfoGruppi", "ButtonVerificaRegolarita", "ButtonChiudi"})
        child<QPushButton>(w, name);
    // The window asks before grouping. The messages below are the confirmation, the count check
    // and the end of the run.
    child<QPushButton>(w, "ButtonElabora")->click();
    EXPECT_EQ(messages(),
              QStringList({"Avviare la creazione dei gruppi?",
                           "Conteggio congruenza numero clienti italiani ok", "Elaborazione completata"}));
    // The three 2000 documents become group 1 worth 6000, which is above the 3000 threshold.
    EXPECT_EQ(child<QPlainTextEdit>(w, "MemoLog")->toPlainText(),
              "Per il cliente con Partita IVA: 01234560017 è stato creato il gruppo 1 dal valore di 6000 "
              "aggregando 3 "
              "documenti");
    // Every registration of the customer is written to SPEINFO with group number 1.
    EXPECT_EQ(archiveText("SELECT COUNT(*) FROM SPEINFO WHERE NRGRUPPO=1 AND MODALITAPAGAMENTO='2'"), "3");
}

TEST_F(Spe2011Forms, TheConsolidationWindowConsolidatesAYearAndShowsIt) {
    // With 4000 each, every document is above the 3000 threshold on its own. The grid and
    // ELRESFATT are then expected to hold three rows.
    HostFixture::execute(fixture.nativeArchivePath(),
                         {"UPDATE PNOTAMOV SET IMPONIBILE=4000", "UPDATE PNOTA SET IMPONIBILE=4000"});
    QWidget* w = open("ShowElResNoResFormX");
    ASSERT_NE(w, nullptr);
    // Queued before the click, so the year dialog opened by ButtonAnno takes the year without a
    // human answer. The end date then follows as 31 December.
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), "2024");
    EXPECT_EQ(child<QLineEdit>(w, "EditDataFinoAl")->text(), "31/12/2024");
    child<QPushButton>(w, "ButtonElabora")->click();
    EXPECT_TRUE(messages().contains("Elaborazione terminata")) << messages().join("\n").toStdString();
    EXPECT_EQ(child<grid::TKVRGrid>(w, "GridElResFatt")->model()->rowCount(), 3);
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoLog")->toPlainText().contains("Fine elaborazione"));
    EXPECT_EQ(archiveText("SELECT COUNT(*) FROM ELRESFATT WHERE ANNO='2024'"), "3");
}

TEST_F(Spe2011Forms, TheExportWindowWritesTheFileOfTheYear) {
    // A single consolidated invoice for 2024 is enough for the export to have a year to write.
    HostFixture::execute(
        fixture.nativeArchivePath(),
        {"INSERT INTO ELRESFATT (ANNO, TIPO, PROGRESSIVO, DATA, PARTITAIVA, IMPORTO, IMPOSTA, "
         "PAGAMENTO, NFATTURA) VALUES ('2024', '1', '1', '2024-03-05', '01234560017', 5000, 1100, 1, "
         "'FT1')"});
    QWidget* w = open("ShowExpSpesometroFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QLineEdit>(w, "EditPercorsoECF")->text(), text::hostPath(exportFolder()) + "\\");
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    child<QPushButton>(w, "ButtonEsporta")->click();
    // The export's dialogs: first the year dialog, then the confirmation, then the final message.
    EXPECT_EQ(messages(), QStringList({"DIALOG Impostare anno", "Procedere con l'esportazione?",
                                       "Esportazione terminata"}));
    // The file is named after SOGGDITTACF and is expected to be three 1800-byte records long.
    EXPECT_EQ(brivalo::testing::fileBytes(exportFolder() + "/01234560017_ART21.ecf").size(), 3 * 1800);
}

TEST_F(Spe2011Forms, ThePreviewTogglesAndCreatesTheGroup) {
    QWidget* w = open("ShowElabGruppiFormX");
    ASSERT_NE(w, nullptr);
    // A second company with its own archive provides the group data. The launched window only
    // supplies the environment and the parent for the preview dialog.
    spesometro_2011::testing::SpesometroFixture data;
    data.customer({"C1", "01234560017"});
    // R1 (2000) and R2 (1500) total 3500, above the 3000 threshold, so grouping the customer leads
    // to a preview.
    data.add({"R1", QDate(2024, 3, 1), "C1", {}, spesometro_2011::testing::dec("2000")});
    data.add({"R2", QDate(2024, 4, 1), "C1", {}, spesometro_2011::testing::dec("1500")});
    GroupPreview* shown = nullptr;
    data.dialogs.onPreview = [&](GroupPreview& preview) {
        shown = &preview;
        TAntepRegGruppoForm dialog(forms::WindowSession::of(w)->environment(), preview, w);
        // The first row is made current before toggling it, so only that row changes state.
        dialog.grid().setCurrentIndex(dialog.grid().model()->index(0, 0));
        dialog.toggleCurrent();
        dialog.ButtonCreaGruppoClick(); // 1500 alone is below the threshold: refused
        // Selecting every row brings the total back to 3500, so the second press is accepted and
        // the dialog closes with Accepted.
        dialog.ButtonSelezionaTuttoClick();
        dialog.ButtonCreaGruppoClick();
        return dialog.result() == QDialog::Accepted;
    };
    const GroupOutcome outcome =
        data.groups().ElabGruppi("2024", ElaborazioneGruppi::kCliente, "01234560017", {});
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(outcome.committed);
    // Both registrations of the group are written.
    EXPECT_EQ(outcome.rowsWritten, 2);
    // The refusal of the first press reached the launched window's messages.
    EXPECT_TRUE(messages().contains(GroupPreview::kBelowThreshold));
}
