#include "acquisition/TAnnElabForm.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormControls.h"
#include "forms_common/TEditData.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::acquisition {

namespace {

template <typename Field> Field* named(Field* field, const char* name) {
    field->setObjectName(name);
    return field;
}

// A caption button that puts the focus into its field, and the field, side by side.
QWidget* captionAndField(QPushButton* caption, QWidget* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(field);
    QObject::connect(caption, &QPushButton::clicked, field, [field] { field->setFocus(); });
    return row;
}

QGroupBox* group(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    new QVBoxLayout(box);
    return box;
}

} // namespace

TAnnElabForm::TAnnElabForm(environment::TTabXForm& environment, QWidget* parent) : QWidget(parent) {
    forms::prepareWindow(this, "TAnnElabForm", kDesignCaption, environment, QSize(560, 700));
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    m_engine =
        std::make_unique<AnnullamentoDati>(*m_transaction, environment.ui(), &environment.technicalLog());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listGroup());
    layout->addWidget(spesometroGroup(environment));
    layout->addWidget(speInfoGroup());
    layout->addWidget(registrationsGroup());
    layout->addWidget(tablesGroup());
    auto* chiudi = forms::namedButton("ButtonChiudi", "Ch&iudi", this);
    chiudi->setToolTip("Chiudi finestra");
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(chiudi, 0, Qt::AlignRight);

    if (const std::optional<RegistrationDates> dates = m_engine->registrationDates()) {
        m_editDataIniziale->setDate(dates->first);
        m_editDataFinale->setDate(dates->last);
    }
    showScopeFields();
}

TAnnElabForm::~TAnnElabForm() = default;

QWidget* TAnnElabForm::listGroup() {
    QGroupBox* box = group("Annullamento Consolidamenti Allegati Clienti Fornitori", this);
    m_editAnno = named(new QLineEdit(QString::number(QDate::currentDate().year()), box), "EditAnno");
    auto* run = forms::namedButton("ButtonAnCons", "A&zzera Consolidamenti Anno Selez.", box);
    box->layout()->addWidget(captionAndField(forms::namedButton("ButtonAnno", "Anno", box), m_editAnno, box));
    box->layout()->addWidget(run);
    connect(run, &QPushButton::clicked, this, &TAnnElabForm::ButtonAnConsClick);
    return box;
}

QWidget* TAnnElabForm::spesometroGroup(environment::TTabXForm& environment) {
    QGroupBox* box = group("Annullamento Consolidamenti Spesometro", this);
    const QString defaultYear = environment.GetV("AnnoSpesometroDefault").trimmed();
    m_editAnno1 =
        named(new QLineEdit(
                  defaultYear.isEmpty() ? QString::number(QDate::currentDate().year()) : defaultYear, box),
              "EditAnno1");
    auto* run = forms::namedButton("ButtonAnCons1", "A&zzera Consolidamenti Anno Selez.", box);
    box->layout()->addWidget(
        captionAndField(forms::namedButton("ButtonAnno1", "Anno", box), m_editAnno1, box));
    box->layout()->addWidget(run);
    connect(run, &QPushButton::clicked, this, &TAnnElabForm::ButtonAnCons1Click);
    return box;
}

QWidget* TAnnElabForm::speInfoGroup() {
    QGroupBox* box = group("Annullamento Dati Spesometro ATTENZIONE DATI PROVENIENTI DALLA PRIMA NOTA", this);
    box->layout()->addWidget(new QLabel("Tipo eliminazione", box));
    m_tutti = named(new QRadioButton("Tutti", box), "RadioTutti");
    m_gruppo = named(new QRadioButton("Un gruppo", box), "RadioGruppo");
    m_cliente = named(new QRadioButton("Un cliente", box), "RadioCliente");
    m_fornitore = named(new QRadioButton("Un fornitore", box), "RadioFornitore");
    m_tutti->setChecked(true);
    m_editNRifGruppo = named(new QLineEdit(box), "EditNRifGruppo");
    m_editCodCli = named(new QLineEdit(box), "EditCodCli");
    m_editCodFor = named(new QLineEdit(box), "EditCodFor");
    m_gruppoFields =
        captionAndField(forms::namedButton("ButtonNRifGruppo", "N°", box), m_editNRifGruppo, box);
    m_clienteFields = captionAndField(forms::namedButton("ButtonCodCli", "Codice", box), m_editCodCli, box);
    m_fornitoreFields = captionAndField(forms::namedButton("ButtonCodFor", "Codice", box), m_editCodFor, box);
    for (QRadioButton* radio : {m_tutti, m_gruppo, m_cliente, m_fornitore}) {
        box->layout()->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, &TAnnElabForm::showScopeFields);
    }
    for (QWidget* fields : {m_gruppoFields, m_clienteFields, m_fornitoreFields})
        box->layout()->addWidget(fields);
    auto* run = forms::namedButton("ButtonAzzeraSpeInfo", "Azzera tabella speinfo", box);
    box->layout()->addWidget(run);
    connect(run, &QPushButton::clicked, this, &TAnnElabForm::ButtonAzzeraSpeInfoClick);
    return box;
}

QWidget* TAnnElabForm::registrationsGroup() {
    QGroupBox* box = group("Annullamenti Acquisizioni Prima Nota", this);
    m_editDataIniziale = named(new forms::TEditData(box), "EditDataIniziale");
    m_editDataFinale = named(new forms::TEditData(box), "EditDataFinale");
    box->layout()->addWidget(captionAndField(forms::namedButton("ButtonDataIniziale", "Data Iniziale", box),
                                             m_editDataIniziale, box));
    box->layout()->addWidget(
        captionAndField(forms::namedButton("ButtonDataFinale", "Data Finale", box), m_editDataFinale, box));
    auto* run = forms::namedButton("ButtonAnReg", "&Azzera Registrazioni Range Selez.", box);
    box->layout()->addWidget(run);
    connect(run, &QPushButton::clicked, this, &TAnnElabForm::ButtonAnRegClick);
    return box;
}

QWidget* TAnnElabForm::tablesGroup() {
    QGroupBox* box = group("Annullamenti Acquisizioni Archivi", this);
    m_clienti = named(new QCheckBox("Clienti", box), "CheckClienti");
    m_fornitori = named(new QCheckBox("Fornitori", box), "CheckFornitori");
    m_codiciIva = named(new QCheckBox("Codici IVA", box), "CheckCodiciIva");
    for (QCheckBox* check : {m_clienti, m_fornitori, m_codiciIva})
        box->layout()->addWidget(check);
    auto* run = forms::namedButton("ButtonAnnTab", "Azzera &Tabelle Selezionate", box);
    box->layout()->addWidget(run);
    connect(run, &QPushButton::clicked, this, &TAnnElabForm::ButtonAnnTabClick);
    return box;
}

void TAnnElabForm::showScopeFields() {
    m_gruppoFields->setVisible(m_gruppo->isChecked());
    m_clienteFields->setVisible(m_cliente->isChecked());
    m_fornitoreFields->setVisible(m_fornitore->isChecked());
}

void TAnnElabForm::ButtonAnConsClick() {
    m_engine->AnnullaElenco(m_editAnno->text());
}

void TAnnElabForm::ButtonAnCons1Click() {
    m_engine->AnnullaSpesometro(m_editAnno1->text());
}

void TAnnElabForm::ButtonAzzeraSpeInfoClick() {
    if (m_gruppo->isChecked())
        m_engine->AnnullaSpeInfo(SpeInfoScope::Gruppo, m_editNRifGruppo->text());
    else if (m_cliente->isChecked())
        m_engine->AnnullaSpeInfo(SpeInfoScope::Cliente, m_editCodCli->text());
    else if (m_fornitore->isChecked())
        m_engine->AnnullaSpeInfo(SpeInfoScope::Fornitore, m_editCodFor->text());
    else
        m_engine->AnnullaSpeInfo(SpeInfoScope::Tutti);
}

void TAnnElabForm::ButtonAnRegClick() {
    m_engine->AnnullaRegistrazioni(m_editDataIniziale->text(), m_editDataFinale->text());
}

void TAnnElabForm::ButtonAnnTabClick() {
    m_engine->AzzeraTabelle({m_clienti->isChecked(), m_fornitori->isChecked(), m_codiciIva->isChecked()});
}

} // namespace brivalo::acquisition
