#include "acquisition/TAltreAcqForm.h"

#include "acquisition/ProgressPanel.h"
#include "environment/TTabXForm.h"
#include "forms_common/RunDisplay.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::acquisition {
using forms::namedButton;

TAltreAcqForm::TAltreAcqForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    forms::prepareWindow(this, "TAltreAcqForm", kDesignCaption, environment, {520, 420});

    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());

    m_controls = new QWidget(this);
    auto* group = new QGroupBox("Acquisisci", m_controls);
    group->setObjectName("GroupBoxAcquisisci");
    m_checkPConti = new QCheckBox("Piano dei conti", group);
    m_checkPConti->setObjectName("CheckPConti");
    m_checkCausali = new QCheckBox("Causali", group);
    m_checkCausali->setObjectName("CheckCausali");
    auto* checks = new QVBoxLayout(group);
    checks->addWidget(m_checkPConti);
    checks->addWidget(m_checkCausali);
    auto* acquisisci = namedButton("ButtonAcquisisci", "&Acquisisci", m_controls);
    auto* azzera = namedButton("ButtonAzzera", "A&zzera", m_controls);
    auto* chiudi = namedButton("ButtonChiudi", "Ch&iudi", m_controls);
    connect(acquisisci, &QPushButton::clicked, this, &TAltreAcqForm::ButtonAcquisisciClick);
    connect(azzera, &QPushButton::clicked, this, &TAltreAcqForm::ButtonAzzeraClick);
    connect(chiudi, &QPushButton::clicked, this, &TAltreAcqForm::ButtonChiudiClick);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(acquisisci);
    buttons->addWidget(azzera);
    buttons->addStretch();
    buttons->addWidget(chiudi);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(group, 1);
    controls->addLayout(buttons);

    QPlainTextEdit* memo = buildAnomalyMemo(this);
    const ProgressPanel panel = buildProgressPanel(this);
    m_memo = std::make_unique<forms::MemoLines>(memo);
    m_panel =
        std::make_unique<forms::RunProgressDisplay>(panel.label, panel.bar, QList<QWidget*>{panel.panel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(panel.panel);
    layout->addWidget(memo, 1);

    m_context = std::make_unique<runs::RunContext>(
        runs::RunContext{*m_transaction, *m_memo, *m_panel, &environment.technicalLog()});
    m_engine = std::make_unique<OtherTablesAcquisition>(*m_context, environment.GetV("DirectoryDiLavoro"),
                                                        environment.ui());
    try {
        m_transaction->start();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura altre acquisizioni", e.technical());
    }
}

TAltreAcqForm::~TAltreAcqForm() = default;

TablesSelection TAltreAcqForm::selection() const {
    return {m_checkPConti->isChecked(), m_checkCausali->isChecked()};
}

template <typename Action> void TAltreAcqForm::run(Action action) {
    m_running = true;
    m_controls->setEnabled(false);
    try {
        action();
    } catch (const std::exception& e) {
        m_panel->setStatus(QString());
        m_environment.technicalLog().write("altre acquisizioni", QString::fromUtf8(e.what()));
        m_environment.ui().error("Errore interno durante l'acquisizione");
    }
    m_controls->setEnabled(true);
    m_running = false;
}

void TAltreAcqForm::ButtonAcquisisciClick() {
    run([this] { m_engine->Acquisisci(selection()); });
}

void TAltreAcqForm::ButtonAzzeraClick() {
    run([this] { m_engine->Azzera(selection()); });
}

void TAltreAcqForm::ButtonChiudiClick() {
    close();
}

void TAltreAcqForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::acquisition
