/*
 * Builds the polyvalent communication window and connects its buttons to the export engine. The
 * constructor creates the window's own archive transaction and then the engine, which is handed
 * that transaction by reference. Because m_engine is declared after m_transaction, the engine is
 * destroyed before the transaction. The folder and year fields are read-only and change only
 * through their buttons. "Esporta File" passes the year text and the option to the engine's
 * Esporta, and "Chiudi" closes the widget.
 */
#include "spesometro_2013/TExpSpesometro2013Form.h"

#include "environment/TTabXForm.h"
#include "forms_common/ExportFolder.h"
#include "forms_common/FormControls.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivalo::spesometro_2013 {

using forms::namedButton;

TExpSpesometro2013Form::TExpSpesometro2013Form(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    forms::prepareWindow(this, "TExpSpesometro2013Form", kDesignCaption, environment, QSize(600, 300));
    // The transaction must exist before the engine is made on it. It uses concurrency isolation
    // with no wait, so a lock conflict fails at once instead of blocking.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    // The settings are read from the company environment once, here. Later changes to the folder
    // go into the engine's copy through settings().
    m_engine = std::make_unique<EsportazioneSpesometro2013>(
        *m_transaction, Spesometro2013Settings::fromEnvironment(environment), environment.ui(),
        &environment.technicalLog());

    auto* buttonPercorso = namedButton("ButtonPercorsoFile", "&Percorso File NSP", this);
    // Starts from the folder already in the engine's settings. It is read-only, so
    // ButtonPercorsoFileClick is the only way to change both the setting and the shown text
    // together.
    m_editPercorso = new QLineEdit(m_engine->settings().percorsoFileECF, this);
    m_editPercorso->setObjectName("EditPercorsoECF");
    m_editPercorso->setReadOnly(true);
    auto* buttonAnno = namedButton("ButtonAnno", "&Anno", this);
    m_editAnno = new QLineEdit(this);
    m_editAnno->setObjectName("EditAnno");
    // Starts empty and is filled only by ButtonAnnoClick. If the year button is never used,
    // Esporta receives an empty text.
    m_editAnno->setReadOnly(true);
    m_checkSoloCliConPI = new QCheckBox(
        " Esporta solo clienti con partita iva (opzione riservata ai polimbulatori convenzionati)", this);
    m_checkSoloCliConPI->setObjectName("CheckSoloCliConPI");
    auto* buttonEsporta = namedButton("ButtonEsporta", "&Esporta File", this);
    buttonEsporta->setToolTip("Esporta i dati \r\nelaborati degli \r\nelenchi in un \r\nfile ECF");
    auto* buttonChiudi = namedButton("ButtonChiudi", "Ch&iudi", this);
    buttonChiudi->setToolTip("Chiudi finestra");
    auto* label = new QLabel("Permette di interrogare l'archivio\r\ndell'elenco clienti fornitori", this);
    auto* note = new QLabel(
        "Nota: la procedura di esportazione esclude i soggetti consolidati, per i quali dopo "
        "l'arrotondamento "
        "imponibile e imposta risultano nulli. Se si esporta la tabella ELRESFATT in Excel potrebbero "
        "comparire "
        "dei soggetti che non ci sono nel file esportato.\r\nSe nelle impostazioni ditta il codice fiscale "
        "del "
        "soggetto obbligato non è indicato (la ditta presenta per sé), nel file si indica il codice fiscale "
        "della ditta.",
        this);
    note->setObjectName("LabelNota");
    note->setWordWrap(true);

    // The button and field pairs fill columns 0 and 1 of rows 0 and 1. The check box and the label
    // span two columns and the note spans three. Esporta and Chiudi sit in column 2 beside the
    // first two rows.
    auto* layout = new QGridLayout(this);
    layout->addWidget(buttonPercorso, 0, 0);
    layout->addWidget(m_editPercorso, 0, 1);
    layout->addWidget(buttonAnno, 1, 0);
    layout->addWidget(m_editAnno, 1, 1);
    layout->addWidget(m_checkSoloCliConPI, 2, 0, 1, 2);
    layout->addWidget(label, 3, 0, 1, 2);
    layout->addWidget(note, 4, 0, 1, 3);
    layout->addWidget(buttonEsporta, 0, 2);
    layout->addWidget(buttonChiudi, 1, 2);

    connect(buttonPercorso, &QPushButton::clicked, this, &TExpSpesometro2013Form::ButtonPercorsoFileClick);
    connect(buttonAnno, &QPushButton::clicked, this, &TExpSpesometro2013Form::ButtonAnnoClick);
    connect(buttonEsporta, &QPushButton::clicked, this, &TExpSpesometro2013Form::ButtonEsportaClick);
    connect(buttonChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TExpSpesometro2013Form::~TExpSpesometro2013Form() = default;

void TExpSpesometro2013Form::ButtonPercorsoFileClick() {
    // A cancelled choice yields no value and leaves both the setting and the field unchanged.
    if (const std::optional<QString> folder = forms::choosePercorsoFileEcf(m_environment)) {
        m_engine->settings().percorsoFileECF = *folder;
        m_editPercorso->setText(*folder);
    }
}

void TExpSpesometro2013Form::ButtonAnnoClick() {
    // A cancelled question leaves the previous year in place.
    if (const std::optional<QString> year = m_environment.ui().askYear())
        m_editAnno->setText(*year);
}

void TExpSpesometro2013Form::ButtonEsportaClick() {
    // Passes the year's text unchanged and the check box state as the option to leave out
    // customers without a VAT number. Nothing is checked here.
    m_engine->Esporta(m_editAnno->text(), m_checkSoloCliConPI->isChecked());
}

} // namespace brivalo::spesometro_2013
