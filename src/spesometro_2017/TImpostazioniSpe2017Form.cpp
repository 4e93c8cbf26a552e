/*
 * Builds the export-rules dialog as one grid, a row at a time, then fills it from the store; Ok
 * checks, saves and closes, Cancel only closes. Rows go down in call order through m_rows, with
 * the label button in column 0, the box in column 1 and a teal hint in column 2. CaricaParametri
 * and rules() map between the boxes and ExportRules in opposite directions. The exclusion and
 * inclusion radios enable only the causal list of the chosen mode, but both lists are loaded and
 * saved whatever the mode.
 */
#include "spesometro_2017/TImpostazioniSpe2017Form.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "spesometro_2017/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace brivalo::spesometro2017 {
namespace {

// Hint shared by the three causal-list rows.
const char* const kHintCausali = "va specificato elenco causali separate da punto e virgola";
const char* const kNote = "Note:\r\n- Per escludere una registrazione dall'export: mettere il tag <NOSP> "
                          "nella DescrizioneSupplementare\r\n- "
                          "Per esceludere un cliente: mettere il tag NOSPESOMETRO o <NOSP> in Info13\r\n- "
                          "Per esceludere un fornitore: "
                          "mettere il tag NOSPESOMETRO o <NOSP> in Info11\r\n- Per bypassare il tipo "
                          "acquisti intra prevalente è possibile "
                          "mettere i tag <CEBN> (beni) o <CESR> (servizi) nella DescrizioneSupplementare";

// The teal of the hints and of the note.
QLabel* hintLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: teal");
    return label;
}

} // namespace

TImpostazioniSpe2017Form::TImpostazioniSpe2017Form(QWidget* parent, environment::TTabXForm& environment)
    : QDialog(parent), m_environment(environment), m_store(environment) {
    setObjectName("TImpostazioniSpe2017Form");
    setWindowTitle(forms::composeCaption(kCaption, environment));
    setModal(true);
    resize(860, 520);
    // Created before any addRow, which places its widgets on m_grid at row m_rows and then
    // advances it.
    m_grid = new QGridLayout(this);

    m_cauNoteAddebito =
        addRow("ButtonCauNoteAddebito", "Causali note addebito", "EditCauNoteAddebito", kHintCausali);

    // Built by hand because the right-hand side of this row is a pair of radios, not a line edit.
    auto* buttonTipo = labelButton(this, "ButtonTipoGestCau", "Tipo gestione causali");
    m_escluse = new QRadioButton("Escluse", this);
    m_escluse->setObjectName("RadioEscluse");
    m_incluse = new QRadioButton("Incluse", this);
    m_incluse->setObjectName("RadioIncluse");
    // Exclusion is the default until CaricaParametri sets the stored mode.
    m_escluse->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_escluse);
    radios->addWidget(m_incluse);
    radios->addStretch(1);
    m_grid->addWidget(buttonTipo, m_rows, 0);
    m_grid->addLayout(radios, m_rows++, 1);

    m_causaliEscluse = addRow("ButtonCausaliEscluse", "Causali escluse", "EditCausaliEscluse", kHintCausali);
    // addRow returns only the edit, so the button is looked up by the object name given to
    // labelButton, to be enabled and disabled together with its box.
    m_buttonEscluse = findChild<QPushButton*>("ButtonCausaliEscluse");
    m_causaliIncluse = addRow("ButtonCausaliIncluse", "Causali incluse", "EditCausaliIncluse", kHintCausali);
    m_buttonIncluse = findChild<QPushButton*>("ButtonCausaliIncluse");
    m_regIvaEsclusi = addRow("ButtonRegIVAEsclusi", "Registri IVA esclusi", "EditRegIVAEsclusi",
                             "va specificato elenco registri iva, separati da punto e virgola, espressi con "
                             "lettera+numero");
    m_codIvaRevCharge =
        addRow("ButtonCodIVARevCharge", "Codici IVA reverse charge", "EditCodIVARevCharge",
               "va specificato elenco codici iva utilizzati solo nelle registrazioni reverse charge");
    m_codiciIvaSplitPayment =
        addRow("ButtonCodiciIVASplitPayment", "Codici IVA split payment", "EditCodiciIVASplitPayment",
               "va specificato elenco codici iva utilizzati solo nelle registrazioni split payment");
    m_codiciIvaAcquistiIntra = addRow(
        "ButtonCodiciIVAAcquistiIntra", "Codici IVA acquisti intracomunitari", "EditCodiciIVAAcquistiIntra",
        "va specificato elenco codici iva utilizzati solo nelle registrazioni di acquisti intracomunitari");

    auto* buttonIntra = labelButton(this, "ButtonTipoAcquistiIntra", "Tipo acquisti intra prevalente");
    m_tipoAcquistiIntra = new QComboBox(this);
    m_tipoAcquistiIntra->setObjectName("ComboTipoAcquistiIntra");
    // Index 0 is the empty choice; CaricaParametri and rules() map indexes 1 and 2 to "TD10" and
    // "TD11".
    m_tipoAcquistiIntra->addItems({"", "TD10 - Beni", "TD11 - Servizi"});
    m_grid->addWidget(buttonIntra, m_rows, 0);
    m_grid->addWidget(m_tipoAcquistiIntra, m_rows++, 1);

    m_esportaCap = new QCheckBox("Esporta cap", this);
    m_esportaCap->setObjectName("CheckEsportaCap");
    // Check boxes go in column 1 with nothing in column 0, so they line up under the edits.
    m_grid->addWidget(m_esportaCap, m_rows++, 1);
    m_esportaDitteIndividuali =
        new QCheckBox("Esporta ditte individuali con cognome, nome e Flag persona fisica a 0", this);
    m_esportaDitteIndividuali->setObjectName("CheckEsportaDitteIndividuali");
    m_grid->addWidget(m_esportaDitteIndividuali, m_rows++, 1);

    QString note = QString::fromUtf8(kNote);
    note.replace("\r\n", "\n");
    auto* noteLabel = hintLabel(note, this);
    noteLabel->setObjectName("LabelNote");
    // The note holds tags such as <NOSP> and <CEBN>; plain text shows them literally, where
    // QLabel's automatic rich-text detection could take them for markup.
    noteLabel->setTextFormat(Qt::PlainText);
    // Spans all three columns below the rows.
    m_grid->addWidget(noteLabel, m_rows++, 0, 1, 3);

    m_grid->addLayout(okCancelRow(
                          this, [this] { ButtonOkClick(); }, [this] { ButtonCancelClick(); }),
                      m_rows++, 0, 1, 3);
    // Only the edit column grows when the dialog is resized.
    m_grid->setColumnStretch(1, 1);

    connect(m_escluse, &QRadioButton::clicked, this, &TImpostazioniSpe2017Form::modeChanged);
    connect(m_incluse, &QRadioButton::clicked, this, &TImpostazioniSpe2017Form::modeChanged);
    connect(m_escluse, &QRadioButton::toggled, this, &TImpostazioniSpe2017Form::modeChanged);

    // Loading comes last, when every widget it fills already exists.
    CaricaParametri();
}

QLineEdit* TImpostazioniSpe2017Form::addRow(const char* buttonName, const QString& caption,
                                            const char* editName, const QString& hint) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(editName);
    m_grid->addWidget(labelButton(this, buttonName, caption), m_rows, 0);
    m_grid->addWidget(edit, m_rows, 1);
    m_grid->addWidget(hintLabel(hint, this), m_rows++, 2);
    return edit;
}

// Exactly one pair is enabled: exclusion enables the excluded-causals button and box, inclusion
// the included ones; a disabled box keeps its text.
void TImpostazioniSpe2017Form::modeChanged() {
    const bool exclusion = m_escluse->isChecked();
    m_buttonEscluse->setEnabled(exclusion);
    m_causaliEscluse->setEnabled(exclusion);
    m_buttonIncluse->setEnabled(!exclusion);
    m_causaliIncluse->setEnabled(!exclusion);
}

void TImpostazioniSpe2017Form::CaricaParametri() {
    const ExportRules r = m_store.load();
    m_cauNoteAddebito->setText(r.cauNoteAddebito);
    m_causaliEscluse->setText(r.causaliEscluse);
    m_causaliIncluse->setText(r.causaliIncluse);
    m_regIvaEsclusi->setText(r.regIvaEsclusi);
    m_codIvaRevCharge->setText(r.codIvaRevCharge);
    m_codiciIvaSplitPayment->setText(r.codiciIvaSplitPayment);
    m_codiciIvaAcquistiIntra->setText(r.codiciIvaAcquistiIntra);
    (r.inclusionMode() ? m_incluse : m_escluse)->setChecked(true);
    // Called explicitly because, when the stored mode is exclusion, the radio is already checked
    // from construction, no toggled signal fires, and the inclusion pair would otherwise stay
    // enabled.
    modeChanged();
    // Any stored value other than TD10 or TD11, empty included, shows the blank choice; for
    // example "TD11" gives index 2.
    m_tipoAcquistiIntra->setCurrentIndex(r.tipoAcquistiIntra == "TD10"   ? 1
                                         : r.tipoAcquistiIntra == "TD11" ? 2
                                                                         : 0);
    // Only the text "1" checks a box; empty or any other value leaves it unchecked, and saving
    // then writes "0".
    m_esportaCap->setChecked(r.esportaCap == "1");
    m_esportaDitteIndividuali->setChecked(r.esportaDitteIndividuali == "1");
}

// Reads every box into an ExportRules: index 1 gives TD10, 2 gives TD11, 0 an empty string; check
// boxes become "1" or "0".
ExportRules TImpostazioniSpe2017Form::rules() const {
    ExportRules r;
    r.cauNoteAddebito = m_cauNoteAddebito->text();
    r.tipoGestCau = m_incluse->isChecked() ? ExportRules::kIncluse : ExportRules::kEscluse;
    // Both lists are taken whatever the mode, so the list of the unused mode stays in storage.
    r.causaliEscluse = m_causaliEscluse->text();
    r.causaliIncluse = m_causaliIncluse->text();
    r.regIvaEsclusi = m_regIvaEsclusi->text();
    r.codIvaRevCharge = m_codIvaRevCharge->text();
    r.codiciIvaSplitPayment = m_codiciIvaSplitPayment->text();
    r.codiciIvaAcquistiIntra = m_codiciIvaAcquistiIntra->text();
    const int intra = m_tipoAcquistiIntra->currentIndex();
    r.tipoAcquistiIntra = intra == 1 ? "TD10" : intra == 2 ? "TD11" : "";
    r.esportaCap = m_esportaCap->isChecked() ? "1" : "0";
    r.esportaDitteIndividuali = m_esportaDitteIndividuali->isChecked() ? "1" : "0";
    return r;
}

// On failure the store's not-written message is shown through the environment's user interface.
bool TImpostazioniSpe2017Form::SalvaParametri() {
    if (m_store.save(rules()))
        return true;
    m_environment.ui().error(ExportRulesStore::kNotWritten);
    return false;
}

void TImpostazioniSpe2017Form::ButtonOkClick() {
    // Any text in the intra codes, spaces included, together with the blank purchase kind refuses
    // Ok: the warning is shown, nothing is written and the dialog stays open.
    if (!m_codiciIvaAcquistiIntra->text().isEmpty() && m_tipoAcquistiIntra->currentIndex() == 0) {
        m_environment.ui().warning(QString::fromUtf8(kIntraSenzaTipo));
        return;
    }
    // Closes with accept only after a successful save; a failed save leaves the dialog open with
    // the user's edits.
    if (SalvaParametri())
        accept();
}

void TImpostazioniSpe2017Form::ButtonCancelClick() {
    reject();
}

} // namespace brivalo::spesometro2017
