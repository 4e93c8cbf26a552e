#include "acquisition/TAcquisizForm.h"

#include "acquisition/NaturalPersonsIntegration.h"
#include "acquisition/ProgressPanel.h"
#include "acquisition/TImportCliVantrelForm.h"
#include "acquisition/VatCodeAcquisition.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "forms_common/RunDisplay.h"
#include "forms_common/TEditData.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::acquisition {

namespace {

using forms::namedButton;

const char* const kIstruzioni[] = {
    "PRIMA DI PROCEDERE ALL'ACQUISIZIONE:",
    "- Accertarsi di aver assegnato correttamente il codicepaese per il riconoscimento di clienti e "
    "fornitori esteri",
    "  oppure esclusi dagli allegati",
    "- Accertarsi che tutti i clienti e i fornitori destinati a comparire negli allegati abbiano CF e PI",
    "- Accertarsi che tutte le registrazioni contabili di fatture acquisto o vendita abbiano la data "
    "documento",
    "- Riportare il tag *VAR AP* nella descrizione supplementare delle registrazioni di note di accredito "
    "riferite a ",
    "  documenti con competenza di un anno prima rispetto a quello di registrazione.",
};

} // namespace

TAcquisizForm::TAcquisizForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TAcquisizForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(820, 640);

    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    buildControls();

    const AcquisitionParameters parameters = AcquisitionParameters::fromEnvironment(environment);
    m_memoLines = std::make_unique<forms::MemoLines>(m_memo);
    // The panel PanelElab: LabelTab names the run, ProgressDati shows its percentage.
    m_panelProgress =
        std::make_unique<forms::RunProgressDisplay>(m_labelTab, m_progress, QList<QWidget*>{m_panel});
    m_log = std::make_unique<AcquisitionLog>(parameters.logAcquisizioni, m_memoLines.get(),
                                             [this] { m_memoLines->clear(); });
    m_engine = std::make_unique<AcquisitionEngine>(*m_transaction, parameters, environment.ui(), *m_log,
                                                   *m_panelProgress, &environment.technicalLog());
    openWindow();
}

TAcquisizForm::~TAcquisizForm() = default;

void TAcquisizForm::buildControls() {
    m_controls = new QWidget(this);

    auto* groupPrimaNota = new QGroupBox("Prima Nota", m_controls);
    groupPrimaNota->setObjectName("GroupBoxPrimaNota");
    QStringList lines;
    for (const char* line : kIstruzioni)
        lines << QString::fromUtf8(line);
    auto* istruzioni = new QLabel(lines.join("\n"), groupPrimaNota);
    istruzioni->setObjectName("LabelIstruzioni");

    auto* buttonDataIniziale = namedButton("ButtonDataIniziale", "Data Iniziale", groupPrimaNota);
    auto* buttonDataFinale = namedButton("ButtonDataFinale", "Data Finale", groupPrimaNota);
    buttonDataIniziale->setFlat(true);
    buttonDataFinale->setFlat(true);
    m_editDataIniziale = new forms::TEditData(groupPrimaNota);
    m_editDataIniziale->setObjectName("EditDataIniziale");
    m_editDataFinale = new forms::TEditData(groupPrimaNota);
    m_editDataFinale->setObjectName("EditDataFinale");
    connect(buttonDataIniziale, &QPushButton::clicked, this, [this] { m_editDataIniziale->setFocus(); });
    connect(buttonDataFinale, &QPushButton::clicked, this, [this] { m_editDataFinale->setFocus(); });

    m_buttonAcquisisci = namedButton("ButtonAcquisisci", "&Acquisisci Tutto", groupPrimaNota);
    m_buttonAcqPrimaNota = namedButton("ButtonAcqPrimaNota", "Acquisisci &Prima Nota", groupPrimaNota);
    m_buttonAcqCli = namedButton("ButtonAcqCli", "&Acquisisci &Clienti", groupPrimaNota);
    m_buttonAcqFor = namedButton("ButtonAcqFor", "&Acquisisci &Fornitori", groupPrimaNota);
    m_buttonAcqPNotaNoCliFor =
        namedButton("ButtonAcqPNotaNoCliFor", "Acq. P. Nota No CliFor", groupPrimaNota);
    auto* buttonImportCliVantrel =
        namedButton("ButtonImportCliVantrel", "Import Cli. Vantrel", groupPrimaNota);
    m_checkEsteri = new QCheckBox("Esponi esteri nel log", groupPrimaNota);
    m_checkEsteri->setObjectName("CheckEsteri");
    m_checkForza = new QCheckBox("Forza acquisizione record con CF o PI ritenuti non validi", groupPrimaNota);
    m_checkForza->setObjectName("CheckForzaPICFNonValidi");

    auto* dates = new QGridLayout;
    dates->addWidget(buttonDataIniziale, 0, 0);
    dates->addWidget(buttonDataFinale, 0, 1);
    dates->addWidget(m_editDataIniziale, 1, 0);
    dates->addWidget(m_editDataFinale, 1, 1);
    auto* runButtons = new QGridLayout;
    runButtons->addWidget(m_buttonAcquisisci, 0, 0);
    runButtons->addWidget(m_buttonAcqPrimaNota, 0, 1);
    runButtons->addWidget(m_buttonAcqCli, 0, 2);
    runButtons->addWidget(m_buttonAcqFor, 0, 3);
    runButtons->addWidget(m_buttonAcqPNotaNoCliFor, 1, 1);
    runButtons->addWidget(buttonImportCliVantrel, 1, 3);
    auto* primaNota = new QVBoxLayout(groupPrimaNota);
    primaNota->addWidget(istruzioni);
    primaNota->addLayout(dates);
    primaNota->addWidget(m_checkEsteri);
    primaNota->addWidget(m_checkForza);
    primaNota->addLayout(runButtons);

    auto* groupCodiciIva = new QGroupBox("Codici IVA", m_controls);
    groupCodiciIva->setObjectName("GroupBoxCodiciIva");
    auto* buttonAcqCodIva = namedButton("ButtonAcqCodIva", "Ac&quisisci", groupCodiciIva);
    auto* codiciIva = new QHBoxLayout(groupCodiciIva);
    codiciIva->addWidget(buttonAcqCodIva);
    codiciIva->addStretch();

    auto* buttonChiudi = namedButton("ButtonChiudi", "Ch&iudi", m_controls);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(groupCodiciIva, 1);
    bottom->addWidget(buttonChiudi, 0, Qt::AlignBottom);
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(groupPrimaNota);
    controls->addLayout(bottom);

    m_memo = buildAnomalyMemo(this);
    const ProgressPanel progress = buildProgressPanel(this);
    m_panel = progress.panel;
    m_labelTab = progress.label;
    m_progress = progress.bar;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(m_panel);
    layout->addWidget(m_memo, 1);

    connect(m_buttonAcquisisci, &QPushButton::clicked, this, &TAcquisizForm::ButtonAcquisisciClick);
    connect(m_buttonAcqPrimaNota, &QPushButton::clicked, this, &TAcquisizForm::ButtonAcqPrimaNotaClick);
    connect(m_buttonAcqCli, &QPushButton::clicked, this, &TAcquisizForm::ButtonAcqCliClick);
    connect(m_buttonAcqFor, &QPushButton::clicked, this, &TAcquisizForm::ButtonAcqForClick);
    connect(m_buttonAcqPNotaNoCliFor, &QPushButton::clicked, this,
            &TAcquisizForm::ButtonAcqPNotaNoCliForClick);
    connect(buttonImportCliVantrel, &QPushButton::clicked, this, &TAcquisizForm::ButtonImportCliVantrelClick);
    connect(buttonAcqCodIva, &QPushButton::clicked, this, &TAcquisizForm::ButtonAcqCodIvaClick);
    connect(buttonChiudi, &QPushButton::clicked, this, &TAcquisizForm::ButtonChiudiClick);
}

void TAcquisizForm::openWindow() {
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    m_editDataIniziale->setText(today);
    m_editDataFinale->setText(today);
    QString problem;
    if (const std::optional<JournalPeriod> period = m_engine->PeriodoPrimaNota(&problem)) {
        m_editDataIniziale->setText(period->dataIniziale);
        m_editDataFinale->setText(period->dataFinale);
    } else {
        // The window opens all the same; the memo says why the dates are today's.
        m_memoLines->line(problem);
    }

    m_buttonAcqPNotaNoCliFor->setVisible(m_engine->parameters().abilitaAcqNoCliFor == "1");
    try {
        m_transaction->start();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("apertura acquisizioni", e.technical());
    }
    m_engine->AggiornaCampoCambio();

    if (m_engine->CliForGestitiInArchivio()) {
        m_buttonAcquisisci->setEnabled(false);
        m_buttonAcqCli->setEnabled(false);
        m_buttonAcqFor->setEnabled(false);
    }
}

CounterpartOptions TAcquisizForm::options() const {
    return {m_checkEsteri->isChecked(), m_checkForza->isChecked()};
}

void TAcquisizForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

template <typename Action> void TAcquisizForm::run(Action action) {
    m_running = true;
    m_controls->setEnabled(false);
    try {
        action();
    } catch (const std::exception& e) {
        m_panel->setVisible(false);
        m_environment.technicalLog().write("acquisizione", QString::fromUtf8(e.what()));
        m_environment.ui().error("Errore interno durante l'acquisizione");
    }
    m_controls->setEnabled(true);
    m_running = false;
}

void TAcquisizForm::ButtonAcquisisciClick() {
    run([this] {
        m_engine->AcquisisciTutto(m_editDataIniziale->text(), m_editDataFinale->text(), options());
    });
}

void TAcquisizForm::ButtonAcqPrimaNotaClick() {
    run([this] {
        m_engine->AcquisisciPrimaNota(m_editDataIniziale->text(), m_editDataFinale->text(),
                                      JournalMode::WithChecks);
    });
}

void TAcquisizForm::ButtonAcqPNotaNoCliForClick() {
    run([this] {
        m_engine->AcquisisciPrimaNota(m_editDataIniziale->text(), m_editDataFinale->text(),
                                      JournalMode::WithoutCliForChecks);
    });
}

void TAcquisizForm::ButtonAcqCliClick() {
    run([this] {
        m_engine->AcquisisciClienti(m_editDataIniziale->text(), m_editDataFinale->text(), options());
    });
}

void TAcquisizForm::ButtonAcqForClick() {
    run([this] {
        m_engine->AcquisisciFornitori(m_editDataIniziale->text(), m_editDataFinale->text(), options());
    });
}

void TAcquisizForm::ButtonAcqCodIvaClick() {
    run([this] {
        VatCodeAcquisition(m_engine->context(), m_engine->parameters(), m_environment.ui())
            .AcquisisciCodiciIva();
    });
    m_log->close();
}

void TAcquisizForm::ButtonImportCliVantrelClick() {
    // The agenda's path is a company setting kept exactly as chosen (a folder may hold an apostrophe).
    TImportCliVantrelForm dialog(m_environment.ui(), m_environment.ValoreTabX(kArchivioVantrel), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_environment.SettaValoreTabX(kArchivioVantrel, dialog.path(), false,
                                  environment::TTabXForm::TabXText::AsTyped);
    run([this, path = dialog.path()] {
        NaturalPersonsIntegration(
            m_engine->context(), m_environment.ui(),
            [this](firebird::Attachment& db, const QString& folder, const QString& file) {
                return m_environment.ApriDatabase(db, folder, file);
            })
            .Integra(path);
    });
    m_log->close();
}

void TAcquisizForm::ButtonChiudiClick() {
    close();
}

} // namespace brivalo::acquisition
