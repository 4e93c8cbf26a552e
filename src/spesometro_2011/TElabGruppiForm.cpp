/*
 * Builds the registration groups window and runs its actions through an ElaborazioneGruppi engine.
 * The constructor opens the window's own archive transaction and builds the controls. It then
 * wraps the memo and the progress panel in MemoLines and RunProgressDisplay and hands them, with
 * the window itself as GroupDialogs, to the engine, so the controls must exist before the engine
 * is made. The three processing buttons go through run, which locks the controls and sets
 * m_running while ElabGruppi works, and closeEvent refuses to close during that time. The engine
 * calls back into continueAfterAnomaly and previewGroup to show modal dialogs and get the user's
 * answer.
 */
#include "spesometro_2011/TElabGruppiForm.h"

#include "archive_forms/ArchiveBrowseForms.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2011/GroupDialogsForms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::spesometro_2011 {

TElabGruppiForm::TElabGruppiForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TElabGruppiForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(760, 640);
    // m_transaction is declared before m_engine, so it is destroyed after the engine that holds a
    // reference to it.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    // This must come before MemoLines and RunProgressDisplay are made, because they receive
    // m_memo, m_labelElab, m_progress and m_panel, which stay null until buildControls runs.
    buildControls();
    m_memoLines = std::make_unique<forms::MemoLines>(m_memo);
    m_panelProgress =
        std::make_unique<forms::RunProgressDisplay>(m_labelElab, m_progress, QList<QWidget*>{m_panel});
    const SpesometroSettings settings = SpesometroSettings::fromEnvironment(environment);
    // Through private inheritance the window is the engine's GroupDialogs, and the engine reaches
    // continueAfterAnomaly and previewGroup through this reference.
    GroupDialogs& dialogs = *this;
    m_engine = std::make_unique<ElaborazioneGruppi>(*m_transaction, settings, environment.ui(), *m_memoLines,
                                                    *m_panelProgress, dialogs, &environment.technicalLog());
    m_engine->setUserName(environment.GetNomeUser());
    // This is only a starting value, because run reads the field's text again at each click.
    m_editAnno->setText(m_engine->annoProposto());
    m_labelSoglia->setText(settings.threshold().label(settings.importoSpesometro));
    // An outdated SPEINFO only produces a warning; the window still opens with every button
    // enabled.
    if (!m_engine->speInfoAggiornata())
        environment.ui().warning(kSpeInfoOutdated);
}

TElabGruppiForm::~TElabGruppiForm() = default;

void TElabGruppiForm::buildControls() {
    m_controls = new QWidget(this);
    auto* buttonAnno = forms::namedButton("ButtonAnno", "Anno", m_controls);
    m_editAnno = new QLineEdit(m_controls);
    m_editAnno->setObjectName("EditAnno");
    // The year is limited to four characters, such as "2012", and run passes the text to the
    // engine exactly as typed.
    m_editAnno->setMaxLength(4);
    auto* soglia = new QLabel("Soglia spesometro:", m_controls);
    m_labelSoglia = new QLabel(m_controls);
    m_labelSoglia->setObjectName("LabelSoglia");

    auto* singole = new QGroupBox("Elaborazioni singole", m_controls);
    singole->setObjectName("GroupBoxElaborazioniSingole");
    m_editPIvaCliente = new QLineEdit(singole);
    m_editPIvaCliente->setObjectName("EditPIvaCliente");
    m_editPIvaFornitore = new QLineEdit(singole);
    m_editPIvaFornitore->setObjectName("EditPIvaFornitore");
    auto* pickCliente = forms::namedButton("ButtonPIvaCliente", "Partita iva &cliente", singole);
    auto* pickFornitore = forms::namedButton("ButtonPIvaFornitore", "Partita iva &fornitore", singole);
    auto* elabCliente = forms::namedButton("ButtonElabCliente", "Elabora cliente", singole);
    auto* elabFornitore = forms::namedButton("ButtonElabFornitore", "Elabora fornitore", singole);
    auto* singoleLayout = new QGridLayout(singole);
    singoleLayout->addWidget(pickCliente, 0, 0);
    singoleLayout->addWidget(m_editPIvaCliente, 0, 1);
    singoleLayout->addWidget(elabCliente, 0, 2);
    singoleLayout->addWidget(pickFornitore, 1, 0);
    singoleLayout->addWidget(m_editPIvaFornitore, 1, 1);
    singoleLayout->addWidget(elabFornitore, 1, 2);

    auto* modalita = new QGroupBox("Modalità pagamento", m_controls);
    modalita->setObjectName("RadioModalitaPagamento");
    m_frazionato = new QRadioButton("Frazionato", modalita);
    m_frazionato->setObjectName("RadioFrazionato");
    // Split payment is preselected, so run sends mode "2" unless the periodic receipts button is
    // checked.
    m_frazionato->setChecked(true);
    m_corrispettivi = new QRadioButton("Corrispettivi periodici", modalita);
    m_corrispettivi->setObjectName("RadioCorrispettiviPeriodici");
    auto* modalitaLayout = new QVBoxLayout(modalita);
    modalitaLayout->addWidget(m_frazionato);
    modalitaLayout->addWidget(m_corrispettivi);

    m_forzaSoglia =
        new QCheckBox("Forza creazione gruppo anche se l'insieme doc non supera valore soglia", m_controls);
    m_forzaSoglia->setObjectName("CheckForzaSoglia");
    auto* elabora = forms::namedButton("ButtonElabora", "&Elabora tutti", m_controls);
    auto* info = forms::namedButton("ButtonMostraInfoGruppi", "&Mostra info gruppi", m_controls);
    auto* verifica = forms::namedButton("ButtonVerificaRegolarita", "Verifica regolarità", m_controls);
    auto* chiudi = forms::namedButton("ButtonChiudi", "&Chiudi", m_controls);

    auto* grid = new QGridLayout(m_controls);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(buttonAnno, 0, 0);
    grid->addWidget(m_editAnno, 0, 1);
    grid->addWidget(soglia, 0, 2);
    grid->addWidget(m_labelSoglia, 0, 3);
    grid->addWidget(singole, 1, 0, 1, 4);
    grid->addWidget(modalita, 2, 0, 1, 2);
    grid->addWidget(m_forzaSoglia, 2, 2, 1, 2);
    grid->addWidget(elabora, 3, 0);
    grid->addWidget(info, 3, 1);
    grid->addWidget(verifica, 3, 2);
    grid->addWidget(chiudi, 3, 3);

    auto* panel = new QWidget(this);
    m_panel = panel;
    m_labelElab = new QLabel("...", panel);
    m_labelElab->setObjectName("LabelElab");
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName("BarraProgresso");
    m_progress->setRange(0, 100);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_labelElab);
    panelLayout->addWidget(m_progress);
    // The panel starts hidden, and run hides it again itself when the engine throws.
    panel->setVisible(false);

    auto* riepilogo = new QLabel("Riepilogo:", this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("MemoLog");
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(panel);
    layout->addWidget(riepilogo);
    // With stretch factor 1 the memo takes all the extra height when the window grows.
    layout->addWidget(m_memo, 1);

    // The Anno button asks nothing and only moves focus to the year field.
    connect(buttonAnno, &QPushButton::clicked, this, [this] { m_editAnno->setFocus(); });
    connect(pickCliente, &QPushButton::clicked, this, [this] {
        // When the returned optional is empty, the field keeps its previous text.
        if (auto pi = archive_forms::chooseVatNumber<archive_forms::TClientiForm>(this, m_environment))
            m_editPIvaCliente->setText(*pi);
    });
    connect(pickFornitore, &QPushButton::clicked, this, [this] {
        if (auto pi = archive_forms::chooseVatNumber<archive_forms::TFornitoriForm>(this, m_environment))
            m_editPIvaFornitore->setText(*pi);
    });
    connect(elabCliente, &QPushButton::clicked, this, &TElabGruppiForm::ButtonElabClienteClick);
    connect(elabFornitore, &QPushButton::clicked, this, &TElabGruppiForm::ButtonElabFornitoreClick);
    connect(elabora, &QPushButton::clicked, this, &TElabGruppiForm::ButtonElaboraClick);
    connect(info, &QPushButton::clicked, this, &TElabGruppiForm::ButtonMostraInfoGruppiClick);
    connect(verifica, &QPushButton::clicked, this, &TElabGruppiForm::ButtonVerificaRegolaritaClick);
    // Closing through this button still goes through closeEvent, so it is refused while a run is
    // in progress.
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
}

// This is the shared body of the three processing buttons: mode is kTutti, kCliente or kFornitore,
// and value is the typed VAT number for the single modes and empty for all.
void TElabGruppiForm::run(const QString& mode, const QString& value) {
    m_running = true;
    // Disabling the container stops a second run from starting while this one works, and m_running
    // stops the window from closing.
    m_controls->setEnabled(false);
    m_memoLines->clear();
    GroupOptions options;
    // The payment mode is sent as a code: "3" for periodic receipts and "2" for split payment.
    options.modalitaPagamento = m_corrispettivi->isChecked() ? "3" : "2";
    options.forzaSoglia = m_forzaSoglia->isChecked();
    // A std::exception is written to the technical log under "creazione gruppi", and the user sees
    // only a generic error. After either path the label is reset and the controls are enabled
    // again.
    try {
        m_engine->ElabGruppi(m_editAnno->text(), mode, value, options);
    } catch (const std::exception& e) {
        m_panel->setVisible(false);
        m_environment.technicalLog().write("creazione gruppi", QString::fromUtf8(e.what()));
        m_environment.ui().error("Errore interno durante la creazione dei gruppi");
    }
    m_labelElab->setText("...");
    m_controls->setEnabled(true);
    m_running = false;
}

void TElabGruppiForm::ButtonElaboraClick() {
    run(ElaborazioneGruppi::kTutti, {});
}

void TElabGruppiForm::ButtonElabClienteClick() {
    run(ElaborazioneGruppi::kCliente, m_editPIvaCliente->text());
}

void TElabGruppiForm::ButtonElabFornitoreClick() {
    run(ElaborazioneGruppi::kFornitore, m_editPIvaFornitore->text());
}

void TElabGruppiForm::ButtonMostraInfoGruppiClick() {
    // The browser runs its query before exec, so it opens already filled for the year in the
    // field.
    TMostraInfoGruppiForm browser(m_environment, m_editAnno->text(), this);
    browser.ButtonInterrogaClick();
    browser.exec();
}

void TElabGruppiForm::ButtonVerificaRegolaritaClick() {
    // The memo is cleared so that it shows only this check's notices.
    m_memoLines->clear();
    m_engine->VerificaRegolarita();
}

bool TElabGruppiForm::continueAfterAnomaly(const QString& anomaly, const QString& listing) {
    TSegnalazCliForm dialog(m_environment, anomaly, listing, this);
    // Only an accepted dialog returns true to the engine; rejecting or closing the dialog returns
    // false.
    return dialog.exec() == QDialog::Accepted;
}

bool TElabGruppiForm::previewGroup(GroupPreview& preview) {
    // The preview is passed by non-const reference, so the dialog works on the engine's own
    // object.
    TAntepRegGruppoForm dialog(m_environment, preview, this);
    return dialog.exec() == QDialog::Accepted;
}

void TElabGruppiForm::closeEvent(QCloseEvent* event) {
    // While run is working the close request is ignored, so the engine and its transaction are not
    // destroyed during processing.
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::spesometro_2011
