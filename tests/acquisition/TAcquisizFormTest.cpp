// The acquisition window opened by the host's entry point: its controls, what it does when
// it opens, and a run driven through its buttons with its questions answered directly.
#include "AcquisitionFixture.h"
#include "HostSourceTables.h"
#include "archive/CompanyArchiveBuilder.h"
#include "entry/Launcher.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"
#include "support/LaunchedWindowTest.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition::testing;
using brivalo::testing::HostFixture;

namespace {

// Fixture that opens the window through the launcher's "ShowAcquisizFormX" entry point. Each test
// writes the host's source tables into the working folder before calling open(), because the
// window reads them as it opens.
class AcquisizFormTest : public brivalo::testing::LaunchedWindowTest {
protected:
    // The folder under the fixture's temporary directory where writePnota and the other writers
    // put the source tables.
    QString working() const { return fixture.dir().path() + "/lavoro"; }
    // Returns the window the entry point shows, and the tests assert that it is not null before
    // looking up its children.
    QWidget* open() { return LaunchedWindowTest::open("ShowAcquisizFormX"); }
};

} // namespace

TEST_F(AcquisizFormTest, ControlsCaptionsAndInstructions) {
    // The two registrations are months apart, so the proposed range can be traced to them: 3
    // February gives 03/02/2024 and 30 November gives 30/11/2024.
    writePnota(working(),
               {registration("R1", QDate(2024, 2, 3), "1"), registration("R2", QDate(2024, 11, 30), "2")});
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TAcquisizForm");
    // The title joins the window's name with the fixture's company and user.
    EXPECT_EQ(w->windowTitle(), "Acqusizioni - Ditta: DITTA PROVA - Utente: MARIO");
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"ButtonAcquisisci", "&Acquisisci Tutto"},
                   {"ButtonAcqPrimaNota", "Acquisisci &Prima Nota"},
                   {"ButtonAcqCli", "&Acquisisci &Clienti"},
                   {"ButtonAcqFor", "&Acquisisci &Fornitori"},
                   {"ButtonAcqPNotaNoCliFor", "Acq. P. Nota No CliFor"},
                   {"ButtonImportCliVantrel", "Import Cli. Vantrel"},
                   {"ButtonAcqCodIva", "Ac&quisisci"},
                   {"ButtonChiudi", "Ch&iudi"},
                   {"ButtonDataIniziale", "Data Iniziale"},
                   {"ButtonDataFinale", "Data Finale"}};
    // A button that is not found is skipped here, and its caption is compared only when the lookup
    // returns one.
    for (const auto& b : buttons) {
        if (auto* button = child<QPushButton>(w, b.name)) {
            // The expected captions are UTF-8 literals and keep the '&' marks that set the
            // mnemonic keys.
            EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        }
    }
    EXPECT_EQ(child<QCheckBox>(w, "CheckEsteri")->text(), "Esponi esteri nel log");
    EXPECT_EQ(child<QCheckBox>(w, "CheckForzaPICFNonValidi")->text(),
              "Forza acquisizione record con CF o PI ritenuti non validi");
    EXPECT_EQ(child<QGroupBox>(w, "GroupBoxPrimaNota")->title(), "Prima Nota");
    EXPECT_EQ(child<QGroupBox>(w, "GroupBoxCodiciIva")->title(), "Codici IVA");
    // The label is split on newlines and compared as a list, so a failure points at the line that
    // differs. The continuation lines keep their two leading spaces.
    EXPECT_EQ(
        child<QLabel>(w, "LabelIstruzioni")->text().split('\n'),
        (QStringList{
            "PRIMA DI PROCEDERE ALL'ACQUISIZIONE:",
            "- Accertarsi di aver assegnato correttamente il codicepaese per il riconoscimento di "
            "clienti e fornitori esteri",
            "  oppure esclusi dagli allegati",
            "- Accertarsi che tutti i clienti e i fornitori destinati a comparire negli allegati "
            "abbiano CF e PI",
            "- Accertarsi che tutte le registrazioni contabili di fatture acquisto o vendita abbiano la "
            "data documento",
            "- Riportare il tag *VAR AP* nella descrizione supplementare delle registrazioni di note "
            "di accredito riferite a ",
            "  documenti con competenza di un anno prima rispetto a quello di registrazione."}));
    // The anomaly memo is output only and must not accept typing.
    EXPECT_TRUE(child<QPlainTextEdit>(w, "MemoAnomalie")->isReadOnly());
    // The processing panel is hidden on open, and the run test below expects it hidden again once
    // the run is over.
    EXPECT_FALSE(child<QWidget>(w, "PanelElab")->isVisible());
    EXPECT_EQ(child<QProgressBar>(w, "ProgressDati")->maximum(), 100);
    EXPECT_FALSE(child<QPushButton>(w, "ButtonAcqPNotaNoCliFor")->isVisible()); // ABILITAACQNOCLIFOR not "1"
    EXPECT_TRUE(child<QPushButton>(w, "ButtonAcquisisci")->isEnabled());
    // The dates of the first and last registration of the host's journal.
    EXPECT_EQ(child<QLineEdit>(w, "EditDataIniziale")->text(), "03/02/2024");
    EXPECT_EQ(child<QLineEdit>(w, "EditDataFinale")->text(), "30/11/2024");
    // When the journal is readable, opening shows no message box; the join prints any that did
    // appear.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_F(AcquisizFormTest, SettingsShowTheHiddenButtonAndTheHostsFlagDisablesTheCounterparts) {
    // A TABX row named ABILITAACQNOCLIFOR with text '1' in the host's native archive makes the
    // otherwise hidden button visible.
    HostFixture::execute(fixture.nativeArchivePath(),
                         {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'ABILITAACQNOCLIFOR', '1')"});
    // The host's INI flag written as "1" disables the full acquisition and both counterpart
    // buttons, while the journal button stays enabled.
    writeInipxfb(working(), "1");
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(child<QPushButton>(w, "ButtonAcqPNotaNoCliFor")->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, "ButtonAcquisisci")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "ButtonAcqCli")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "ButtonAcqFor")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "ButtonAcqPrimaNota")->isEnabled());
    // PNOTA.DB is missing: the dates stay today's and the memo says why.
    EXPECT_EQ(child<QLineEdit>(w, "EditDataIniziale")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(child<QPlainTextEdit>(w, "MemoAnomalie")->toPlainText().isEmpty());
}

TEST_F(AcquisizFormTest, AcquisisciTuttoThroughTheWindow) {
    // R2 has a null NProtocollo. The memo must report it, and the PNOTA count checked at the end
    // shows that only R1 reaches the archive.
    writePnota(working(), {registration("R1", QDate(2024, 3, 5), "1"),
                           registration("R2", QDate(2024, 3, 6), "2", {{"NProtocollo", QVariant()}})});
    writePnotamov(working(), {journalLine("R1", 1), journalLine("R2", 1)});
    writeClienti(working(), {counterpart("C1")});
    writeFornito(working(), {});
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    // The range is set to the whole of 2024, so both registrations fall inside it whatever dates
    // the window proposed.
    child<QLineEdit>(w, "EditDataIniziale")->setText("01/01/2024");
    child<QLineEdit>(w, "EditDataFinale")->setText("31/12/2024");
    child<QPushButton>(w, "ButtonAcquisisci")->click();
    // The scripted answers record the confirmation question and the closing notice in the order
    // they were shown.
    EXPECT_EQ(messages(), (QStringList{"Procedere con l'acquisizione?", "Elaborazione completata"}));
    const QString memo = child<QPlainTextEdit>(w, "MemoAnomalie")->toPlainText();
    EXPECT_TRUE(memo.contains(
        QString::fromUtf8("La registrazione n° 2 del 06/03/2024 non presenta un Numero Protocollo")))
        << memo.toStdString();
    // The clients summary counts the single counterpart C1; the suppliers table is empty, so only
    // its heading is checked.
    EXPECT_TRUE(memo.contains("Riepilogo acquisizione Clienti:\nTotale record acquisiti: 1"));
    EXPECT_TRUE(memo.contains("Riepilogo acquisizione Fornitori:"));
    EXPECT_FALSE(child<QWidget>(w, "PanelElab")->isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "ButtonAcquisisci")->isEnabled());
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(), "SELECT COUNT(*) FROM PNOTA"), "1");
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(), "SELECT CODICE FROM CLIENTI"), "C1");
    // The run writes its log under the Log directory of the host folder.
    EXPECT_TRUE(QFile::exists(fixture.nativeHostFolder() + "/Log/Acquisizioni.txt"));
}

TEST_F(AcquisizFormTest, TheMemoShowsEveryLineOfTheLogTheFirstEmptyOneIncluded) {
    writeClienti(working(), {counterpart("C1")});
    QWidget* w = open();
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "ButtonAcqCli")->click(); // its log starts with an empty line
    QFile log(fixture.nativeHostFolder() + "/Log/Acquisizioni.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is decoded from CP-1252 and split on CRLF, the line ends it is written with.
    QStringList logLines = brivalo::text::fromCp1252(log.readAll()).split("\r\n");
    ASSERT_EQ(logLines.takeLast(), ""); // after the last line end
    ASSERT_EQ(logLines.constFirst(), "");
    // The memo, split on plain newlines, must match the log line for line, the leading empty line
    // included.
    EXPECT_EQ(child<QPlainTextEdit>(w, "MemoAnomalie")->toPlainText().split('\n'), logLines);
}
