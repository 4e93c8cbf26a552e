// The tables acquisitions driven through their windows opened by the entry points: the
// acquisition window's VAT code button and "Import Cli. Vantrel" with its dialog, and the
// window "Altre acquisizioni".
#include "HostSourceTables.h"
#include "acquisition/TImportCliVantrelForm.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/LaunchedWindowTest.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition::testing;
using brivalo::testing::HostFixture;

namespace {

// working() is the folder for the source tables, and archive() reads one value from the host's
// native archive.
class TablesWindows : public brivalo::testing::LaunchedWindowTest {
protected:
    QString working() const { return fixture.dir().path() + "/lavoro"; }
    QString archive(const QString& sql) { return HostFixture::queryText(fixture.nativeArchivePath(), sql); }
};

} // namespace

TEST_F(TablesWindows, AltreAcquisizioniAcquiresTheTickedTables) {
    // One account and two causali are written as sources.
    writeTable(working(), archive::pcontiSource(), {{{"Codice", "101"}, {"Descrizione", "Cassa"}}});
    writeTable(working(), archive::causaliSource(), {{{"Codice", "FV"}}, {{"Codice", "FA"}}});
    QWidget* w = open("ShowAltreAcqFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TAltreAcqForm");
    EXPECT_EQ(w->windowTitle(), "Altre acquisizioni - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_EQ(child<QGroupBox>(w, "GroupBoxAcquisisci")->title(), "Acquisisci");
    EXPECT_EQ(child<QCheckBox>(w, "CheckPConti")->text(), "Piano dei conti");
    EXPECT_EQ(child<QCheckBox>(w, "CheckCausali")->text(), "Causali");
    EXPECT_EQ(child<QPushButton>(w, "ButtonAcquisisci")->text(), "&Acquisisci");
    EXPECT_EQ(child<QPushButton>(w, "ButtonAzzera")->text(), "A&zzera");
    EXPECT_EQ(child<QPushButton>(w, "ButtonChiudi")->text(), "Ch&iudi");
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoAnomalie")->isReadOnly());
    EXPECT_FALSE(child<QWidget>(w, "PanelElab")->isVisible());

    // Both boxes are ticked, and the click acquires both tables after the scripted confirmation.
    child<QCheckBox>(w, "CheckPConti")->setChecked(true);
    child<QCheckBox>(w, "CheckCausali")->setChecked(true);
    child<QPushButton>(w, "ButtonAcquisisci")->click();
    EXPECT_EQ(answers().texts(), (QStringList{"Procedere con l'acquisizione delle tabelle selezionate?",
                                              "Elaborazione completata"}));
    EXPECT_EQ(archive("SELECT COUNT(*) FROM PCONTI"), "1");
    EXPECT_EQ(archive("SELECT COUNT(*) FROM CAUSALI"), "2");
    EXPECT_FALSE(child<QWidget>(w, "PanelElab")->isVisible());

    // Unticking the chart of accounts limits the reset to the causali, so PCONTI keeps its row.
    child<QCheckBox>(w, "CheckPConti")->setChecked(false);
    child<QPushButton>(w, "ButtonAzzera")->click();
    EXPECT_EQ(archive("SELECT COUNT(*) FROM PCONTI"), "1");
    EXPECT_EQ(archive("SELECT COUNT(*) FROM CAUSALI"), "0");
    // A run that meets no anomaly leaves the memo empty.
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoAnomalie")->toPlainText().isEmpty());
}

TEST_F(TablesWindows, TheAcquisitionWindowAcquiresTheVatCodesAndTheAgendasNames) {
    writeTable(working(), archive::codivaSource(),
               {{{"Codice", "22"}, {"Aliquota", 22.0}}, {{"Codice", "10"}}});
    QWidget* w = open("ShowAcquisizFormX");
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "ButtonAcqCodIva")->click();
    // Only the last two answered texts are compared, leaving out whatever was recorded before the
    // click.
    EXPECT_EQ(
        answers().texts().mid(answers().texts().size() - 2),
        (QStringList{"Procedere con l'acquisizione?", "Elaborazione completata: 2 record importati su 2"}));
    EXPECT_EQ(archive("SELECT COUNT(*) FROM CODIVA"), "2");

    // The agenda in a folder whose name has an apostrophe: its path is kept as chosen.
    QDir().mkpath(fixture.dir().path() + "/l'agenda");
    const QString agenda = fixture.dir().path() + "/l'agenda/vantrel.fdb";
    // The agenda holds one person whose code matches the CF of customer C1, which is given one
    // registration.
    writeAgenda(agenda, {{"RSSMRA85T10A562S", "ROSSI", "MARIO"}});
    HostFixture::execute(
        fixture.nativeArchivePath(),
        {"INSERT INTO CLIENTI (CODICE, CF) VALUES ('C1', 'RSSMRA85T10A562S')",
         "INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO, CODICECLIENTE) VALUES "
         "('2024-01-02', '1', 'R1', 'C1')"});
    // The scripted interface answers the dialog's path question with the agenda in host path form.
    answers().queuePath(text::hostPath(agenda));
    QString shownPath;
    // The dialog is modal, so its checks run from a zero-delay timer that fires inside its event
    // loop once the click below opens it. The timer asks for the path, reads what the dialog shows
    // and confirms.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<acquisition::TImportCliVantrelForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Integrazione clienti Vantrel");
        EXPECT_TRUE(child<QLineEdit>(dialog, "EditArchivioVantrel")->isReadOnly());
        child<QPushButton>(dialog, "ButtonArchivioVantrel")->click();
        shownPath = dialog->path();
        child<QPushButton>(dialog, "ButtonOk")->click();
    });
    child<QPushButton>(w, "ButtonImportCliVantrel")->click();
    // The path is kept as chosen, apostrophe included, both in the dialog and in TABX's
    // ArchivioVantrel row.
    EXPECT_EQ(shownPath, text::hostPath(agenda));
    EXPECT_EQ(archive("SELECT TESTO FROM TABX WHERE NOME = 'ArchivioVantrel'"), text::hostPath(agenda));
    // The customer's surname and name come from the agenda.
    EXPECT_EQ(archive("SELECT PFCOGNOME || ' ' || PFNOME FROM CLIENTI WHERE CODICE = 'C1'"), "ROSSI MARIO");
    const QString memo = child<QPlainTextEdit>(w, "MemoAnomalie")->toPlainText();
    EXPECT_TRUE(memo.contains("Integrazione dati persona fisica clienti\nRiepilogo integrazione Clienti:\n"
                              "Totale clienti integrati: 1"))
        << memo.toStdString();
}
