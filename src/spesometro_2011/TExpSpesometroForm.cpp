/*
 * Sets up the art. 21 export window and hands its actions to an EsportazioneArt21 engine built on
 * the window's own transaction. Both fields are read-only. The folder changes only through
 * ButtonPercorsoFileClick, which stores the choice in the environment and as a company setting,
 * and also updates the engine's settings so the next export uses it. The year comes only from the
 * year question, and the export button passes its text to Esporta.
 */
#include "spesometro_2011/TExpSpesometroForm.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2011/FormParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brivalo::spesometro_2011 {

TExpSpesometroForm::TExpSpesometroForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TExpSpesometroForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(560, 220);
    // The transaction is declared before m_engine, so it outlives the engine that keeps a
    // reference to it.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    m_engine =
        std::make_unique<EsportazioneArt21>(*m_transaction, Art21Settings::fromEnvironment(environment),
                                            environment.ui(), &environment.technicalLog());

    auto* buttonPercorso = forms::namedButton("ButtonPercorsoFile", "&Percorso File ECF", this);
    // The field starts with the folder that the engine's settings loaded from the environment.
    m_editPercorso = new QLineEdit(m_engine->settings().percorsoFileECF, this);
    m_editPercorso->setObjectName("EditPercorsoECF");
    m_editPercorso->setReadOnly(true);
    auto* buttonAnno = forms::namedButton("ButtonAnno", "&Anno", this);
    m_editAnno = new QLineEdit(this);
    m_editAnno->setObjectName("EditAnno");
    m_editAnno->setReadOnly(true);
    auto* buttonEsporta = forms::namedButton("ButtonEsporta", "&Esporta File", this);
    buttonEsporta->setToolTip("Esporta i dati \r\nelaborati degli \r\nelenchi in un \r\nfile ECF");
    auto* buttonChiudi = forms::namedButton("ButtonChiudi", "Ch&iudi", this);
    buttonChiudi->setToolTip("Chiudi finestra");
    auto* label = new QLabel("Permette di interrogare l'archivio\r\ndell'elenco clienti fornitori", this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(buttonPercorso, 0, 0);
    layout->addWidget(m_editPercorso, 0, 1);
    layout->addWidget(buttonAnno, 1, 0);
    layout->addWidget(m_editAnno, 1, 1);
    layout->addWidget(label, 2, 0, 1, 2);
    layout->addWidget(buttonEsporta, 0, 2);
    layout->addWidget(buttonChiudi, 1, 2);

    connect(buttonPercorso, &QPushButton::clicked, this, &TExpSpesometroForm::ButtonPercorsoFileClick);
    connect(buttonAnno, &QPushButton::clicked, this, &TExpSpesometroForm::ButtonAnnoClick);
    connect(buttonEsporta, &QPushButton::clicked, this, &TExpSpesometroForm::ButtonEsportaClick);
    connect(buttonChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TExpSpesometroForm::~TExpSpesometroForm() = default;

void TExpSpesometroForm::ButtonPercorsoFileClick() {
    const std::optional<QString> folder =
        m_environment.ui().existingFolder("Selezione Percorso", m_engine->settings().percorsoFileECF);
    if (!folder)
        return;
    // A trailing backslash is added when it is missing, so "C:\ECF" becomes "C:\ECF\", and a value
    // that already ends with one is kept as it is.
    const QString chosen = folder->endsWith('\\') ? *folder : *folder + "\\";
    // The value is first set in the environment and then stored as a company setting. If storing
    // fails, only a warning appears and the new folder is still applied to the engine and the
    // field below.
    m_environment.SetV("PercorsoFileECF", chosen);
    if (!m_environment.SettaValoreTabX("PercorsoFileECF", chosen))
        m_environment.ui().warning("Impossibile settare il percorso del file ECF");
    m_engine->settings().percorsoFileECF = chosen;
    m_editPercorso->setText(chosen);
}

void TExpSpesometroForm::ButtonAnnoClick() {
    // If the question gives no year, the previous year stays in the field.
    if (const std::optional<QString> year = m_environment.ui().askYear())
        m_editAnno->setText(*year);
}

void TExpSpesometroForm::ButtonEsportaClick() {
    // Esporta receives the field as shown, which stays empty until the year question has been
    // answered.
    m_engine->Esporta(m_editAnno->text());
}

} // namespace brivalo::spesometro_2011
