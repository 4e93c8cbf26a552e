// The 2017 export window and its dialogs on the offscreen platform: what the window shows
// when it opens, the periods of each mode and the file names, the declarant's boxes, the
// settings kept across openings, the refusals of the buttons, and a check run through
// "Esporta"; the settings dialog, the summary windows and the folder chooser.

#include "spesometro_2017/TExpSpesometro2017Form.h"
#include "spesometro_2017/TCheckSoggMultiForm.h"
#include "spesometro_2017/TImpostazioniSpe2017Form.h"
#include "spesometro_2017/TMemoRiepForm.h"
#include "spesometro_2017/TSelDir17Form.h"

#include "MailEnvironment.h"
#include "Spe2017Archive.h"
#include "archive/CompanyArchiveBuilder.h"
#include "archive/SourceLayouts.h"
#include "platform/text/HostPath.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::spesometro2017;
using brivalo::testing::MailEnvironment;
using brivalo::testing::RecordingViews;

namespace {

// Looks a widget up by object name. A missing one is recorded as a failure naming it and nullptr
// is returned, which click checks before use.
template <typename T = QWidget> T* child(QWidget& form, const char* name) {
    auto* found = form.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void click(QWidget& form, const char* name) {
    // QAbstractButton covers push, radio and check buttons alike, so one helper clicks any of
    // them.
    if (auto* button = child<QAbstractButton>(form, name))
        button->click();
}

QStringList items(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The host installation with the company's table in its working folder and the archive's
// tables, its working folder in the store as the launch puts it.
class Spe2017Window : public MailEnvironment {
public:
    Spe2017Window() {
        // A DITTE row for D001 is written into the working folder, and that folder is stored in
        // host form with a trailing backslash, the form the window reads at launch.
        const QString working = host().dir().path() + "/lavoro";
        auto writer = archive::ditteSource().writer(working);
        writer->append(
            {"D001", "ROSSI COSTRUZIONI S.R.L.", "01234567897", "01234567897", "VIA ROMA 1", "BOLOGNA"});
        writer->finish();
        environment().InserisciTesto("QND", "DirectoryDiLavoro", text::hostPath(working) + "\\");
        archive::CompanyArchiveOptions tables;
        // hostTables is false, so only the company archive's own tables are added to the host's
        // native archive.
        tables.hostTables = false;
        archive::CompanyArchiveBuilder(tables).addTo(host().nativeArchivePath());
    }
};

} // namespace

TEST(TExpSpesometro2017FormTest, OpensWithTheCompanyAndWithoutAPeriod) {
    Spe2017Window env;
    TExpSpesometro2017Form form(env.environment());
    // Company and user in the title come from the environment, while the taxpayer CF comes from
    // the D001 row.
    EXPECT_EQ(form.windowTitle(), "Export spesometro - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_EQ(form.size(), QSize(809, 656));
    EXPECT_EQ(child<QLineEdit>(form, "EditCFContribuente")->text(), "01234567897");
    EXPECT_TRUE(child<QLineEdit>(form, "EditCFContribuente")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(form, "EditPercorsoFiles")->isReadOnly());
    // Dots and blanks in the company name become underscores: "ROSSI COSTRUZIONI S.R.L." turns
    // into "ROSSI_COSTRUZIONI_S_R_L_" after the date and "_CON_".
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFCON")->text(),
              QDate::currentDate().toString("yyyyMMdd") + "_CON_ROSSI_COSTRUZIONI_S_R_L_.CSV");
    EXPECT_TRUE(child<QRadioButton>(form, "RadioSpesometro")->isChecked());
    QComboBox* periodo = child<QComboBox>(form, "ComboPeriodo");
    EXPECT_EQ(periodo->count(), 6);
    EXPECT_EQ(periodo->currentIndex(), -1);
    // With no period selected the period-dependent file name stays empty.
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFFAT")->text(), "");
    EXPECT_EQ(child<QLineEdit>(form, "EditAnno")->text(), "");
    EXPECT_EQ(child<QComboBox>(form, "ComboTipoAttivitaContribuente")->currentIndex(), -1);
    // The declarant's controls stay disabled while the "declarant differs" box is unchecked.
    for (const char* name : {"EditCFDichiarante", "EditCodiceCarica", "EditCFSocDichiarante",
                             "ComboTipoAttivitaDichiarante", "ButtonCFDichiarante"})
        EXPECT_FALSE(child(form, name)->isEnabled()) << name;
    EXPECT_TRUE(env.ui().shown().empty());
}

TEST(TExpSpesometro2017FormTest, TheModeRefillsThePeriodsAndThePeriodNamesTheFiles) {
    Spe2017Window env;
    TExpSpesometro2017Form form(env.environment());
    QComboBox* periodo = child<QComboBox>(form, "ComboPeriodo");
    click(form, "RadioEsterometro");
    // The esterometro mode offers 16 periods and again starts with none selected.
    ASSERT_EQ(periodo->count(), 16);
    EXPECT_EQ(periodo->currentIndex(), -1);
    // The fifth period puts "05MAG" into both file names, between the file kind and the company
    // name.
    periodo->setCurrentIndex(4);
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFCLIFOR")->text(),
              today + "_CLIFOR_05MAG_ROSSI_COSTRUZIONI_S_R_L_.CSV");
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFFATRIEP")->text(),
              today + "_FATRIEP_05MAG_ROSSI_COSTRUZIONI_S_R_L_.CSV");
    // Switching mode refills the list, drops the selection and clears the file name that depends
    // on the period.
    click(form, "RadioSpesometro");
    EXPECT_EQ(items(periodo), QStringList({"Trim. 1", "Trim. 2", "Trim. 3", "Trim. 4", "Sem. 1", "Sem. 2"}));
    EXPECT_EQ(periodo->currentIndex(), -1);
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFFAT")->text(), "");
    periodo->setCurrentIndex(5);
    // "Sem. 2" appears in the name as "SEM_2".
    EXPECT_EQ(child<QLineEdit>(form, "EditNomeFileCFFAT")->text(),
              today + "_FAT_SEM_2_ROSSI_COSTRUZIONI_S_R_L_.CSV");
}

TEST(TExpSpesometro2017FormTest, TheHeaderIsSavedOnCloseAndShownAtTheNextOpening) {
    Spe2017Window env;
    {
        TExpSpesometro2017Form form(env.environment());
        click(form, "RadioEsterometro");
        // Index 2 of the taxpayer list is code "3A", the same index that ActivityTypes::indexOf
        // gives.
        child<QComboBox>(form, "ComboTipoAttivitaContribuente")->setCurrentIndex(2); // "3A"
        child<QCheckBox>(form, "CheckDichiaranteDiverso")->setChecked(true);
        EXPECT_TRUE(child(form, "EditCFDichiarante")->isEnabled());
        child<QLineEdit>(form, "EditCFDichiarante")->setText("RSSMRA80A01H501U");
        child<QLineEdit>(form, "EditCodiceCarica")->setText("1");
        // Index 0 of the declarant list is code "0", shown as "Non conosciuta" at the next
        // opening.
        child<QComboBox>(form, "ComboTipoAttivitaDichiarante")->setCurrentIndex(0); // "0"
        child<QLineEdit>(form, "EditCFIncaricato")->setText("VRDLGU70B41F205U");
        child<QLineEdit>(form, "EditMailDestinazione")->setText("invii@studio.it");
        child<QCheckBox>(form, "CheckCorrezioneVantrel")->setChecked(true);
        form.close();
    }
    EXPECT_EQ(env.storedValue("Spe17_TipoExport"), "1");
    EXPECT_EQ(env.storedValue("Spe17_TipoAttivitaContribuente"), "3A");
    EXPECT_EQ(env.storedValue("Spe17_TipoAttivitaDichiarante"), "0");
    EXPECT_EQ(env.storedValue("Spe17_DichiaranteDiverso"), "1");
    EXPECT_EQ(env.storedValue("Spe17_PercorsoFiles"), ""); // a row without a value

    TExpSpesometro2017Form form(env.environment());
    EXPECT_TRUE(child<QRadioButton>(form, "RadioEsterometro")->isChecked());
    // Restoring the esterometro mode also restores its 16 periods.
    EXPECT_EQ(child<QComboBox>(form, "ComboPeriodo")->count(), 16);
    EXPECT_EQ(child<QComboBox>(form, "ComboTipoAttivitaContribuente")->currentText(),
              "Impresa familiare agricola");
    EXPECT_EQ(child<QComboBox>(form, "ComboTipoAttivitaDichiarante")->currentText(), "Non conosciuta");
    EXPECT_TRUE(child<QCheckBox>(form, "CheckDichiaranteDiverso")->isChecked());
    // The enabled state follows the restored check box, so the declarant's controls come back
    // editable.
    EXPECT_TRUE(child(form, "ComboTipoAttivitaDichiarante")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(form, "EditCodiceCarica")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(form, "EditMailDestinazione")->text(), "invii@studio.it");
    EXPECT_TRUE(child<QCheckBox>(form, "CheckCorrezioneVantrel")->isChecked());
}

TEST(TExpSpesometro2017FormTest, ButtonsRefuseWhatIsMissingAndPointAtIt) {
    Spe2017Window env;
    TExpSpesometro2017Form form(env.environment());
    // Esporta with no output folder shows one message and moves the focus to the folder field.
    click(form, "ButtonEsporta");
    EXPECT_EQ(env.ui().texts(), QStringList({"Impostare un percorso files"}));
    EXPECT_EQ(form.focusWidget(), child(form, "EditPercorsoFiles"));
    // Cleared so the list below holds only the messages of the year, period and archive checks.
    env.ui().clear();
    click(form, "ButtonCheckDitteIndividuali");
    click(form, "ButtonCheckSoggettiMultipli");
    child<QLineEdit>(form, "EditAnno")->setText("20x4");
    click(form, "ButtonCheckPersoneFisiche");
    child<QLineEdit>(form, "EditAnno")->setText("2024");
    click(form, "ButtonCheckPersoneFisiche");
    child<QCheckBox>(form, "CheckCorrezioneVantrel")->setChecked(true);
    click(form, "ButtonCheckPersoneFisiche");
    child<QLineEdit>(form, "EditArchivioVantrel")->setText(env.host().hostFolder() + "assente.fdb");
    click(form, "ButtonCheckPersoneFisiche");
    // The order shows that both check buttons demand a year first, then a valid year, then a
    // period. Once the Vantrel box is checked its archive checks (missing, then nonexistent) come
    // before the period check, since no period is ever chosen.
    EXPECT_EQ(env.ui().texts(),
              QStringList({"E' necessario impostare l'anno", "E' necessario impostare l'anno",
                           "E' necessario impostare una anno valido", "E' necessario impostare il periodo",
                           "Impostare un archivio Vantrel",
                           QString::fromUtf8("L'archivio Vantrel impostato è inesistente")}));
    EXPECT_EQ(form.focusWidget(), child(form, "ComboPeriodo"));
}

TEST(TExpSpesometro2017FormTest, EsportaChecksThePeriodAndShowsItsSummary) {
    Spe2017Window env;
    // The rows go into the host's native archive that the window reads. Registration 2 has no
    // PNOTAMOV line, which is what the check reports.
    brivalo::testing::HostFixture::execute(
        env.host().nativeArchivePath(),
        {"INSERT INTO CODIVA (CODICE, ALIQUOTA) VALUES ('22', 22)",
         "INSERT INTO CLIENTI (CODICE, PI, CF) VALUES ('C1', '01234567897', '01234567897')",
         "INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, TIPOREGISTROIVA, "
         "CODICECLIENTE) VALUES ('1', '2024-05-05', 'V', 'C1')",
         "INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, TIPOREGISTROIVA, "
         "CODICECLIENTE) VALUES ('2', '2024-05-06', 'V', 'C1')",
         "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CODICEIVA) VALUES ('1', '1', '22')"});
    TExpSpesometro2017Form form(env.environment());
    RecordingViews views;
    // With RecordingViews attached, the summaries are captured as lines instead of being opened as
    // windows.
    form.setToolViews(views);
    child<QLineEdit>(form, "EditPercorsoFiles")->setText(env.host().hostFolder());
    child<QLineEdit>(form, "EditAnno")->setText("2024");
    // Trim. 2 covers the May registrations of 2024.
    child<QComboBox>(form, "ComboPeriodo")->setCurrentIndex(1); // Trim. 2
    child<QComboBox>(form, "ComboTipoAttivitaContribuente")->setCurrentIndex(8);
    child<QLineEdit>(form, "EditCFIncaricato")->setText("VRDLGU70B41F205U");
    click(form, "ButtonEsporta");
    // Before anything runs the window asks for confirmation, and that question is the only message
    // the fake UI collects.
    EXPECT_EQ(env.ui().texts(), QStringList({"Effettuare l'esportazione?"}));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_EQ(views.summaries[0].mid(0, 2),
              QStringList({"Rilevate registrazioni senza movimenti con codici IVA:",
                           "- Registrazione con codice interno: 2"}));
    // A registration without lines stops the export, so the summary ends with "Impossibile
    // procedere".
    EXPECT_EQ(views.summaries[0].last(), "Impossibile procedere");
    EXPECT_EQ(env.storedValue("Spe17_PercorsoFiles"), env.host().hostFolder()); // saved before the export
}

TEST(TExpSpesometro2017FormTest, TheAgendaArchiveIsChosenWithAFileDialog) {
    Spe2017Window env;
    TExpSpesometro2017Form form(env.environment());
    // The queued path is the next answer of the file dialog, and the dialog's title is recorded as
    // "DIALOG Selezione archivio".
    env.ui().queuePath("C:\\Vantrel\\agenda.fdb");
    click(form, "ButtonArchivioVantrel");
    EXPECT_EQ(child<QLineEdit>(form, "EditArchivioVantrel")->text(), "C:\\Vantrel\\agenda.fdb");
    EXPECT_EQ(env.ui().texts(), QStringList({"DIALOG Selezione archivio"}));
    click(form, "ButtonArchivioVantrel"); // cancelled: the path stays
    EXPECT_EQ(child<QLineEdit>(form, "EditArchivioVantrel")->text(), "C:\\Vantrel\\agenda.fdb");
}

TEST(TExpSpesometro2017FormTest, WithoutItsCompanyTableTheWindowOpensAndEsportaSaysWhy) {
    MailEnvironment env;
    // The stored working folder holds no DITTE.DB, so the company row cannot be read.
    env.environment().InserisciTesto("QND", "DirectoryDiLavoro", env.host().hostFolder() + "nessuna\\");
    TExpSpesometro2017Form form(env.environment());
    // Opening the window shows no message; only Esporta reports the missing table, as a single
    // Error.
    EXPECT_TRUE(env.ui().shown().empty());
    click(form, "ButtonEsporta");
    ASSERT_EQ(env.ui().shown().size(), 1u);
    EXPECT_EQ(env.ui().shown()[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(env.ui().texts()[0].contains("DITTE.DB")) << env.ui().texts()[0].toStdString();
}

TEST(TImpostazioniSpe2017FormTest, ShowsTheRulesAndEnablesTheCausaliOfTheMode) {
    MailEnvironment env;
    ExportRules rules;
    rules.tipoGestCau = "INCLUSE";
    rules.causaliIncluse = "FV;NC;";
    rules.tipoAcquistiIntra = "TD11";
    rules.esportaDitteIndividuali = "1";
    // The rules are saved before the dialog is built, so it shows the stored values.
    ASSERT_TRUE(ExportRulesStore(env.environment()).save(rules));
    TImpostazioniSpe2017Form form(nullptr, env.environment());
    EXPECT_EQ(form.windowTitle(), "Impostazioni spesometro 2017 - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_TRUE(child<QRadioButton>(form, "RadioIncluse")->isChecked());
    EXPECT_EQ(child<QLineEdit>(form, "EditCausaliIncluse")->text(), "FV;NC;");
    EXPECT_TRUE(child(form, "EditCausaliIncluse")->isEnabled());
    EXPECT_FALSE(child(form, "EditCausaliEscluse")->isEnabled());
    EXPECT_FALSE(child(form, "ButtonCausaliEscluse")->isEnabled());
    // The stored kind "TD11" selects the entry shown as "TD11 - Servizi".
    EXPECT_EQ(child<QComboBox>(form, "ComboTipoAcquistiIntra")->currentText(), "TD11 - Servizi");
    EXPECT_TRUE(child<QCheckBox>(form, "CheckEsportaDitteIndividuali")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(form, "CheckEsportaCap")->isChecked());
    // Switching the radio swaps which causali list and its button are editable.
    click(form, "RadioEscluse");
    EXPECT_TRUE(child(form, "EditCausaliEscluse")->isEnabled());
    EXPECT_FALSE(child(form, "EditCausaliIncluse")->isEnabled());
}

TEST(TImpostazioniSpe2017FormTest, OkRefusesIntraCodesWithoutTheirKindAndWritesEveryKey) {
    MailEnvironment env;
    TImpostazioniSpe2017Form form(nullptr, env.environment());
    child<QLineEdit>(form, "EditCodiciIVAAcquistiIntra")->setText("N41");
    click(form, "ButtonOk");
    // Intra VAT codes without an intra kind stop Ok with that message, write nothing ("<no row>"
    // means no stored row) and leave the dialog not accepted.
    EXPECT_EQ(env.ui().texts(), QStringList({QString::fromUtf8(TImpostazioniSpe2017Form::kIntraSenzaTipo)}));
    EXPECT_EQ(env.storedValue("Spe17_CodiciIVAAcquistiIntra", "MEMO"), "<no row>");
    EXPECT_NE(form.result(), QDialog::Accepted);

    // Index 1 of the kind combo is stored as "TD10".
    child<QComboBox>(form, "ComboTipoAcquistiIntra")->setCurrentIndex(1);
    child<QLineEdit>(form, "EditCausaliEscluse")->setText("GC;D'A");
    child<QCheckBox>(form, "CheckEsportaCap")->setChecked(true);
    click(form, "ButtonOk");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(env.storedValue("Spe17_CodiciIVAAcquistiIntra", "MEMO"), "N41");
    EXPECT_EQ(env.storedValue("Spe17_TipoAcquistiIntra", "MEMO"), "TD10");
    EXPECT_EQ(env.storedValue("Spe17_TipoGestCau"), "ESCLUSE");
    // The apostrophe is stored already swapped for the acute accent.
    EXPECT_EQ(env.storedValue("Spe17_CausaliEscluse", "MEMO"), QString::fromUtf8("GC;D´A"));
    EXPECT_EQ(env.storedValue("Spe17_EsportaCap"), "1");
    // An unchecked box is written as "0", and every key is written, empty ones included.
    EXPECT_EQ(env.storedValue("Spe17_EsportaDitteIndividuali"), "0");
    EXPECT_EQ(env.storedValue("Spe17_CauNoteAddebito", "MEMO"), ""); // written empty
}

TEST(TImpostazioniSpe2017FormTest, CancelWritesNothingAndAnEmptyIntraListTakesAnyKind) {
    MailEnvironment env;
    {
        TImpostazioniSpe2017Form form(nullptr, env.environment());
        child<QLineEdit>(form, "EditCausaliEscluse")->setText("GC");
        // Cancel leaves the store untouched, so no row appears for the edited list.
        click(form, "ButtonCancel");
    }
    EXPECT_EQ(env.storedValue("Spe17_CausaliEscluse", "MEMO"), "<no row>");
    TImpostazioniSpe2017Form form(nullptr, env.environment());
    // With no intra codes, Ok accepts with no kind chosen and shows no message.
    click(form, "ButtonOk");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(env.ui().shown().empty());
}

TEST(SummaryWindowsTest, SummariesShowTheirLinesAndTheCorrectionOnlyWhenPossible) {
    // The lines are joined with "\n", a "\r\n" inside a line becomes "\n", and an empty line is
    // kept.
    TMemoRiepForm summary(nullptr, {"Riga 1", "- Soggetto\r\nCF: \"X\"", "", "Fine"});
    EXPECT_EQ(summary.windowTitle(), "Comunicazione");
    EXPECT_EQ(summary.size(), QSize(800, 600));
    EXPECT_EQ(summary.text(), "Riga 1\n- Soggetto\nCF: \"X\"\n\nFine");
    EXPECT_TRUE(child<QPlainTextEdit>(summary, "MemoRiepilogo")->isReadOnly());
    EXPECT_EQ(child<QPushButton>(summary, "ButtonOk")->text(), "&Ok");

    // The last argument decides whether the correction button can be used, and clicking it accepts
    // the dialog.
    TCheckSoggMultiForm without(nullptr, {"Nulla"}, false);
    EXPECT_EQ(without.windowTitle(), "Check soggetti con istanze multiple nelle anagrafiche");
    EXPECT_FALSE(child(without, "ButtonChiudiECorreggi")->isEnabled());
    TCheckSoggMultiForm with(nullptr, {"Qualcosa"}, true);
    click(with, "ButtonChiudiECorreggi");
    EXPECT_EQ(with.result(), QDialog::Accepted);
}

TEST(TSelDir17FormTest, StartsOnTheFolderGivenOrOnTheProgramFolder) {
    brivalo::testing::TempDir dir;
    QDir(dir.path()).mkpath("uscita/2024");
    // The folder is given in host form with a trailing backslash, and selectedFolder returns it
    // unchanged.
    const QString folder = text::hostPath(dir.path() + "/uscita/2024") + "\\";
    TSelDir17Form chooser(nullptr, folder, "C:\\");
    EXPECT_EQ(chooser.windowTitle(), "Selezione percorso");
    EXPECT_EQ(chooser.selectedFolder(), folder);
    // With an empty starting folder the chooser falls back to its third argument.
    TSelDir17Form fallback(nullptr, "", text::hostPath(dir.path()) + "\\");
    EXPECT_EQ(fallback.selectedFolder(), text::hostPath(dir.path()) + "\\");
}
