// The company settings and VAT code windows opened by the host's entry points on the
// offscreen platform, their questions answered directly: the settings shown, edited, saved
// and undone, and read by another window's launch; the VAT code window refused by its host
// table check or opened, a code classified, a new code added.
#include "VatCodeFixture.h"
#include "archive_forms/CompanySettingKeys.h"
#include "archive_forms/StateButton.h"
#include "archive_forms/TCodIVaForm.h"
#include "archive_forms/VatCodeMaintenance.h"
#include "entry/Launcher.h"
#include "forms_common/TKivInXForm.h"
#include "forms_common/WindowSession.h"
#include "grid/TKVRGrid.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/NewWindow.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive_forms;
using namespace brivalo::archive_forms::testing;
using brivalo::testing::HostFixture;

namespace {

// Each test gets a VatCodeFixture archive and host folder. The folder is published to the launched
// windows through the brivalo.hostFolder application property for the length of the test.
class SettingsWindows : public ::testing::Test {
protected:
    // hostFields is passed on to the fixture. VatCodeWindowOldHost passes false to get a host code
    // table without the two extra fields.
    explicit SettingsWindows(bool hostFields = true) : fixture(hostFields) {}

    void SetUp() override { qApp->setProperty("brivalo.hostFolder", fixture.host.nativeHostFolder()); }
    void TearDown() override {
        // Every top-level window is closed so that no window of one test survives into the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Windows closed with deferred deletion are destroyed here, together with the scripted
        // interface they own, before the fixture and its files go away.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qApp->setProperty("brivalo.hostFolder", QVariant());
    }

    // Opens a window through its entry point with a scripted interface; `prepare` queues the
    // answers of the questions asked while it opens. Null when no window was shown.
    QWidget* open(const QString& exportName,
                  const std::function<void(ui::ScriptedUserInterface&)>& prepare = {}) {
        // The answers are queued before the launch because the launch takes the interface over by
        // move.
        auto answers = std::make_unique<ui::ScriptedUserInterface>();
        if (prepare)
            prepare(*answers);
        // The raw pointer is taken before the move. It stays valid only while the opened window
        // lives.
        answers_ = answers.get();
        // The launch is expected to return 0 even when it shows no window, as when the VAT code
        // window is refused.
        QWidget* window = brivalo::testing::newWindow([&] {
            EXPECT_EQ(entry::launch(exportName, HostFixture::kUser, HostFixture::kSlot, std::move(answers)),
                      0);
        });
        if (!window)
            answers_ = nullptr; // freed with the environment of a window that did not open
        return window;
    }
    // Returns the text of every message the window's interface has shown, or an empty list when no
    // window opened.
    QStringList messages() const { return answers_ ? answers_->texts() : QStringList(); }

    // Finds a widget by object name. A missing name is recorded as a test failure, and null is
    // returned.
    template <typename T> static T* child(QWidget* w, const QString& name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // setText() does not emit editingFinished, so the signal is sent by hand to run what the
    // window does when a field is left, such as the fiscal checks.
    static void type(QWidget* w, const QString& name, const QString& text) {
        auto* edit = child<QLineEdit>(w, name);
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Returns one column of the TABX row with that name. Pass "MEMO" for the two list settings.
    QString setting(const QString& name, const QString& column = "TESTO") {
        return fixture.archiveText("SELECT " + column + " FROM TABX WHERE NOME = '" + name + "'");
    }

    VatCodeFixture fixture;
    ui::ScriptedUserInterface* answers_ = nullptr; // owned by the open window
};

// The host code table lacks the exclusion and nature fields, so the VAT code window must first ask
// to update it.
class VatCodeWindowOldHost : public SettingsWindows {
protected:
    VatCodeWindowOldHost() : SettingsWindows(false) {}
};

} // namespace

TEST_F(SettingsWindows, TheSettingsOpenAsStoredAndInViewMode) {
    // One row per kind of control. 'x' for RiconoscimentoCli is not a number, so it shows how a
    // bad stored choice is displayed.
    fixture.archiveExecute(
        {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'SOGGDITTADENOMINAZIONE', 'ROSSI SRL')",
         "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (2, 'QuadroFA', '1')",
         "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (3, 'RiconoscimentoFor', '1')",
         "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (4, 'TipoComunicazione', 'S')",
         "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (5, 'RiconoscimentoCli', 'x')",
         "INSERT INTO TABX (CODICE, NOME, MEMO) VALUES (6, 'RifCliForBL', 'SM;CH')",
         "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (7, 'SOGGDITTASESSO', 'F')"});
    QWidget* w = open("ShowImpDittaFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TImpDittaForm");
    // The title carries the fixture's company and user.
    EXPECT_EQ(w->windowTitle(), "Impostazioni ditta - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_EQ(w->size(), QSize(830, 562));
    EXPECT_EQ(child<QLineEdit>(w, "EditSOGGDITTADENOMINAZIONE")->text(), "ROSSI SRL");
    EXPECT_EQ(child<QLineEdit>(w, "EditSOGGDITTADENOMINAZIONE")->maxLength(), 64);
    EXPECT_TRUE(child<QCheckBox>(w, "CheckQuadroFA")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckQuadroTU")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "RadioRiconoscimentoFor1")->isChecked());
    // Radio choices follow the stored number.
    EXPECT_TRUE(child<QRadioButton>(w, "RadioRiconoscimentoCli0")->isChecked()); // not a number: the first
    EXPECT_TRUE(child<QRadioButton>(w, "RadioSostitutiva")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "EditRifCliForBL")->text(), "SM;CH");
    EXPECT_EQ(child<QComboBox>(w, "ComboSOGGDITTASESSO")->currentText(), "F");
    // View mode: fields disabled, the green state.
    EXPECT_FALSE(child<QLineEdit>(w, "EditSOGGDITTACF")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckQuadroFA")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "ButtonEditX")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "ButtonChiudi")->isEnabled());
    // Tag 0 is the view state. It becomes 1 while editing.
    EXPECT_EQ(child<StateButton>(w, "ButtonAggiorna")->tag(), 0);
    EXPECT_TRUE(child<QPushButton>(w, "ButtonCheckTracciati")->isEnabled());
    // In view mode, saving and undoing only report that there is nothing to save or undo.
    child<QPushButton>(w, "ButtonMemorizza")->click();
    child<QPushButton>(w, "ButtonAnnulla")->click();
    EXPECT_EQ(messages(),
              (QStringList{"Non ci sono modifiche da salvare", "Non ci sono modifiche da annullare"}));
}

TEST_F(SettingsWindows, SavedSettingsStayWhatTheWindowHoldsAndAnotherWindowsLaunchReadsThem) {
    QWidget* w = open("ShowImpDittaFormX");
    ASSERT_NE(w, nullptr);
    // Edit mode turns the state button to 1 and disables Chiudi, and the window refuses to close
    // until the changes are saved or undone.
    child<QPushButton>(w, "ButtonEditX")->click();
    EXPECT_EQ(child<StateButton>(w, "ButtonAggiorna")->tag(), 1);
    EXPECT_FALSE(child<QPushButton>(w, "ButtonChiudi")->isEnabled());
    EXPECT_FALSE(w->close()); // the close button is off while editing
    type(w, "EditSOGGDITTACOMUNESEDE", "L'AQUILA");
    type(w, "EditSOGGDITTADATANASCITA", "15/02/1970");
    type(w, "EditImportoSpesometro", "3000,50");
    type(w, "EditSiglaCli", "IT");
    // SiglaFor and SiglaFor2 differ, so the siglas check lets the save through.
    type(w, "EditSiglaFor", "IT");
    type(w, "EditSiglaFor2", "SC");
    type(w, "EditRifCliForBL", "SM;CH");
    child<QCheckBox>(w, "CheckABILITAACQNOCLIFOR")->setChecked(true);
    child<QRadioButton>(w, "RadioRiconoscimentoFor1")->setChecked(true);
    child<QPushButton>(w, "ButtonMemorizza")->click();
    // No message means every check passed and nothing asked a question.
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(child<StateButton>(w, "ButtonAggiorna")->tag(), 0);
    EXPECT_EQ(setting("SOGGDITTACOMUNESEDE"), "L´AQUILA");
    EXPECT_EQ(setting("SOGGDITTADATANASCITA"), "15/02/1970");
    EXPECT_EQ(setting("ABILITAACQNOCLIFOR"), "1");
    // QuadroFA was never touched, yet its unchecked box is stored as "0". With no radio chosen,
    // TipoComunicazione is stored as "O".
    EXPECT_EQ(setting("QuadroFA"), "0");
    EXPECT_EQ(setting("RiconoscimentoFor"), "1");
    EXPECT_EQ(setting("TipoComunicazione"), "O");
    EXPECT_EQ(setting("RifCliForBL", "MEMO"), "SM;CH");
    // The save writes rows for no single user.
    EXPECT_EQ(fixture.archiveText("SELECT COUNT(*) FROM TABX WHERE UTENTE IS NOT NULL"), "0");
    // The window and its store hold what was stored.
    EXPECT_EQ(child<QLineEdit>(w, "EditSOGGDITTACOMUNESEDE")->text(), "L´AQUILA");
    // The window's own environment holds the saved values, so code reading the session sees them
    // without reading the archive again.
    EXPECT_EQ(forms::WindowSession::of(w)->environment().GetV("SiglaFor2"), "SC");

    // An undo after the save goes back to the saved values, not to those of the opening.
    child<QPushButton>(w, "ButtonEditX")->click();
    type(w, "EditSiglaCli", "ES");
    child<QPushButton>(w, "ButtonAnnulla")->click();
    EXPECT_EQ(messages().last(), "Conferma l'annullamento delle modifiche apportate?");
    EXPECT_EQ(child<QLineEdit>(w, "EditSiglaCli")->text(), "IT");
    EXPECT_EQ(child<QLineEdit>(w, "EditImportoSpesometro")->text(), "3000,50");
    EXPECT_EQ(child<StateButton>(w, "ButtonAggiorna")->tag(), 0);
    w->close();

    // The acquisition window's launch copies what this window stored.
    QWidget* acquisition = open("ShowAcquisizFormX");
    ASSERT_NE(acquisition, nullptr);
    environment::TTabXForm& env = forms::WindowSession::of(acquisition)->environment();
    EXPECT_EQ(env.GetV("SiglaFor2"), "SC");
    EXPECT_EQ(env.GetV("RiconoscimentoFor"), "1");
    EXPECT_EQ(env.GetV("ABILITAACQNOCLIFOR"), "1");
    EXPECT_TRUE(child<QPushButton>(acquisition, "ButtonAcqPNotaNoCliFor")->isVisible());
    acquisition->close();
    // A new settings window reads the archive again, including the list held in MEMO.
    QWidget* again = open("ShowImpDittaFormX");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(child<QLineEdit>(again, "EditImportoSpesometro")->text(), "3000,50");
    EXPECT_EQ(forms::WindowSession::of(again)->environment().GetM("RifCliForBL"), "SM;CH");
}

TEST_F(SettingsWindows, ChecksStopASaveAndFiscalFieldsAreCheckedWhenLeft) {
    QWidget* w = open("ShowImpDittaFormX");
    ASSERT_NE(w, nullptr);
    child<QPushButton>(w, "ButtonEditX")->click();
    // Leaving the field runs the partita IVA check: one warning for the wrong check digit.
    type(w, "EditSOGGDITTACF", "01234560018"); // eleven characters: checked as a partita IVA
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(answers_->shown().back().kind, ui::MessageKind::Warning);
    type(w, "EditSOGGDITTACF", "rssmra85t10a562s");
    EXPECT_EQ(child<QLineEdit>(w, "EditSOGGDITTACF")->text(), "rssmra85t10a562s"); // typed by a program
    type(w, "EditSOGGDITTACF", "RSSMRA85T10A562S");
    // The two sixteen-character values add only one more message between them.
    EXPECT_EQ(messages().size(), 2);

    // Earlier messages are cleared, so only the save's notice is compared.
    answers_->clear();
    // Choosing a replacing communication with no protocol stops the save before anything is
    // written. TABX stays empty and the window stays in edit mode.
    child<QRadioButton>(w, "RadioSostitutiva")->setChecked(true);
    child<QPushButton>(w, "ButtonMemorizza")->click();
    EXPECT_EQ(messages(), QStringList{"Attenzione: per effettuare una comunicazione sostitutiva è necessario "
                                      "indicare il protocollo della comunicazione da sostituire"});
    EXPECT_EQ(fixture.archiveText("SELECT COUNT(*) FROM TABX"), "0");
    EXPECT_EQ(child<StateButton>(w, "ButtonAggiorna")->tag(), 1); // still editing
    // With a protocol given, the same save goes through and stores both the kind and the code
    // fiscale.
    type(w, "EditProtComunicazDaSost", "17000000000000001");
    child<QPushButton>(w, "ButtonMemorizza")->click();
    EXPECT_EQ(setting("TipoComunicazione"), "S");
    EXPECT_EQ(setting("SOGGDITTACF"), "RSSMRA85T10A562S");
}

TEST_F(VatCodeWindowOldHost, TheWindowOpensOnlyWhenTheHostTableMayBeUpdated) {
    // The host folder is captured byte for byte before anything is asked.
    const auto before = fixture.hostFiles();
    // The update question is answered no, so the window does not open and no host file changes.
    EXPECT_EQ(open("ShowCodIvaFormX", [](ui::ScriptedUserInterface& ui) { ui.queueConfirmation(false); }),
              nullptr);
    EXPECT_TRUE(fixture.hostFiles() == before);

    // Without a queued refusal the host table is updated, one message starting with "Tabella" is
    // shown, and the window opens.
    QWidget* w = open("ShowCodIvaFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TCodIVaForm");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Tabella\n"));
    // The host table now has ClassSp2017. N8 takes N3 from its archive CODIVA row, and the two
    // codes with no archive value stay empty.
    EXPECT_EQ(fixture.hostRows({"Codice", "ClassSp2017"}), (QStringList{"22|", "E10|", "N8|N3"}));
}

TEST_F(SettingsWindows, ACodeIsClassifiedAndANewOneAddedThroughTheWindow) {
    QWidget* w = open("ShowCodIvaFormX");
    ASSERT_NE(w, nullptr);
    auto* form = qobject_cast<TCodIVaForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(w->windowTitle(), "Gestione codici IVA - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    // The grid is read after the window has opened.
    grid::TKVRGrid& grid = form->grid();
    EXPECT_EQ(grid.objectName(), "GridCodIVa");
    EXPECT_EQ(grid.engine().Situazione(), 4);
    // The three fixture codes, in key order: 22, E10, N8.
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // In view mode the code cannot be typed and the classification cannot be chosen.
    EXPECT_TRUE(child<QLineEdit>(w, "EditCODICE")->isReadOnly());
    EXPECT_FALSE(child<QComboBox>(w, "ComboCLASSIFICAZIONE")->isEnabled());
    EXPECT_EQ(child<QComboBox>(w, "ComboCLASSSP2017")->count(), 8);

    grid.setCurrentIndex(grid.model()->index(1, 0)); // E10, in key order
    EXPECT_EQ(child<QLineEdit>(w, "EditCODICE")->text(), "E10");
    // The type combo shows the description that the fixture's TIPIIVA table gives for ES.
    EXPECT_EQ(child<QComboBox>(w, "ComboTIPOIVA")->currentText(), "Esente");
    // Edit mode disables the grid so the current row cannot change, and Nuovo is off until the
    // edit ends.
    child<QPushButton>(w, "ButtonEditX")->click();
    EXPECT_TRUE(form->editing());
    EXPECT_TRUE(child<QComboBox>(w, "ComboCLASSIFICAZIONE")->isEnabled());
    EXPECT_FALSE(grid.isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "ButtonNuovo")->isEnabled());
    child<QComboBox>(w, "ComboCLASSIFICAZIONE")->setCurrentText("ESENTE");
    child<QComboBox>(w, "ComboCLASSSP2017")->setCurrentText("N4");
    // One save writes both the archive CODIVA row and the host row. The host description keeps its
    // plain apostrophe while the archive holds the accent.
    child<QPushButton>(w, "ButtonMemorizza")->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(
        fixture.archiveRows("SELECT CODICE, CLASSIFICAZIONE, CLASSSP2017 FROM CODIVA WHERE CODICE='E10'"),
        QStringList{"E10|ESENTE|N4"});
    // E10 is the second host record.
    EXPECT_EQ(fixture.hostRows({"Codice", "ClassSp2017", "DescrizioneRidotta"}).value(1),
              "E10|N4|Esente l'art. 10");
    EXPECT_EQ(child<QLineEdit>(w, "EditCODICE")->text(), "E10");

    // "&Nuovo": a code that exists keeps the question open, a new one starts a new row.
    QStringList dialogs;
    // The Nuovo dialog is modal, so click() does not return until it closes. The zero-delay timer
    // runs inside the dialog's own event loop and drives it there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<forms::TKivInXForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogs << dialog->windowTitle();
        // "22" exists already, so OK shows the duplicate message and leaves the dialog open. "4"
        // is new and closes it.
        dialog->edit(1)->setText("22");
        dialog->buttonOk()->click();
        dialogs << (dialog->isVisible() ? "aperto" : "chiuso");
        dialog->edit(1)->setText("4");
        dialog->buttonOk()->click();
    });
    child<QPushButton>(w, "ButtonNuovo")->click();
    EXPECT_EQ(dialogs, (QStringList{"Nuovo Codice IVA", "aperto"}));
    EXPECT_EQ(messages(),
              QStringList{"E' già presente un record con il codice impostato: si prega di impostare un "
                          "codice diverso"});
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(child<QLineEdit>(w, "EditCODICE")->text(), "4");
    // "4,5x" is not a number, so the save is refused with a message naming the field.
    type(w, "EditALIQUOTA", "4,5x");
    child<QPushButton>(w, "ButtonMemorizza")->click();
    EXPECT_EQ(messages().last(), "Il valore del campo \"Aliquota\" non è un numero");
    type(w, "EditALIQUOTA", "4");
    type(w, "EditDESCRIZIONERIDOTTA", "IVA 4%");
    child<QComboBox>(w, "ComboTIPOIVA")->setCurrentText("Imponibile");
    child<QComboBox>(w, "ComboCLASSIFICAZIONE")->setCurrentText("IVA NORMALE");
    // The archive stores the rate as "4,0000", and the chosen type description as its code NI. As
    // text, "4" sorts between "22" and "E10", so it is the second host record. The grid gains the
    // new row.
    child<QPushButton>(w, "ButtonMemorizza")->click();
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(
        fixture.archiveRows("SELECT CODICE, TIPOIVA, ALIQUOTA, CLASSIFICAZIONE FROM CODIVA WHERE CODICE='4'"),
        QStringList{"4|NI|4,0000|IVA NORMALE"});
    EXPECT_EQ(fixture.hostRows({"Codice", "TipoIva", "DescrizioneRidotta"}).value(1), "4|NI|IVA 4%");
    EXPECT_EQ(grid.model()->rowCount(), 4);
}
