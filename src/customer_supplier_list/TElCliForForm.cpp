/*
 * Builds the consolidation window and wires ConsolidamentoElenchi to it: a run transaction for the
 * engine, a second transaction shared by the ELCLIFOR and ELCFTOT grids, MemoLog through MemoLines
 * and the AcquisitionLog, and LabelElab with Progressione through RunProgressDisplay. ButtonAnno
 * sets the year and a default limit date. ButtonElabora runs the engine with the inputs locked and
 * then reloads both grids. The m_running flag keeps the window from closing during a run.
 */
#include "customer_supplier_list/TElCliForForm.h"

#include "customer_supplier_list/YearGrid.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "forms_common/RunDisplay.h"
#include "forms_common/TEditData.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace brivalo::customer_supplier_list {

namespace {

// Passed to YearGrid for each grid; TExpStForm passes the same 5 for its ELCLIFOR grid.
constexpr int kSituationElCliFor = 5;
constexpr int kSituationElCfTot = 6;

using forms::namedButton;

} // namespace

TElCliForForm::TElCliForForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TElCliForForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(980, 720);

    // Both transactions use the same parameters. Keeping two means reloadGrids() restarts only the
    // grids' transaction and never the one the engine works in.
    const auto parameters = firebird::TransactionParameters::concurrencyNoWait();
    m_transaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    m_gridTransaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    // Must come before m_memoLines and m_phaseProgress, which are built on the MemoLog, LabelElab
    // and Progressione widgets that buildControls() creates.
    buildControls();

    const ListParameters listParameters = ListParameters::fromEnvironment(environment);
    m_memoLines = std::make_unique<forms::MemoLines>(m_memoLog);
    // LabelElab names the phase and Progressione shows its percentage, both hidden outside a run.
    m_phaseProgress = std::make_unique<forms::RunProgressDisplay>(
        m_labelElab, m_progressione, QList<QWidget*>{m_labelElab, m_progressione});
    // When the log asks for a clear, the lines shown in MemoLog are emptied.
    m_log = std::make_unique<acquisition::AcquisitionLog>(listParameters.logConsolidamenti, m_memoLines.get(),
                                                          [this] { m_memoLines->clear(); });
    m_engine = std::make_unique<ConsolidamentoElenchi>(*m_transaction, listParameters, environment.ui(),
                                                       *m_log, *m_phaseProgress, &environment.technicalLog());
    m_engine->setUserName(environment.GetNomeUser());
    // A failed start is only logged, and the window still opens.
    try {
        m_transaction->start();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura consolidamento elenchi", e.technical());
    }
    // EditAnno is still empty here, so the grids are first shown for an empty year.
    reloadGrids();
}

// Reset in the destructor body, so both grids go before any member, including the two
// transactions, is destroyed.
TElCliForForm::~TElCliForForm() {
    // The grids and their queries go before the transactions they read through.
    m_gridElCfTot.reset();
    m_gridElCliFor.reset();
}

void TElCliForForm::buildControls() {
    // Every input and button sits inside m_controls, so disabling it during a run locks them all
    // while the grids and MemoLog stay outside.
    m_controls = new QWidget(this);

    auto* buttonAnno = namedButton("ButtonAnno", "&Anno", m_controls);
    m_editAnno = new QLineEdit(m_controls);
    m_editAnno->setObjectName("EditAnno");
    // The year can be set only through ButtonAnno, which also sets the limit date.
    m_editAnno->setReadOnly(true);
    m_editAnno->setMaximumWidth(80);
    auto* buttonDataFinoAl = namedButton(
        "ButtonDataFinoAl", "Ricerca Documenti Da Includere Nell'Anno Da Consolidare Fino Al", m_controls);
    buttonDataFinoAl->setFlat(true);
    m_editDataFinoAl = new forms::TEditData(m_controls);
    m_editDataFinoAl->setObjectName("EditDataFinoAl");
    m_editDataFinoAl->setMaximumWidth(120);
    // The flat button only moves the focus to the date edit.
    connect(buttonDataFinoAl, &QPushButton::clicked, this, [this] { m_editDataFinoAl->setFocus(); });

    auto* radioConsolida = new QGroupBox("Consolida", m_controls);
    radioConsolida->setObjectName("RadioConsolida");
    auto* tutto = new QRadioButton("Tutto", radioConsolida);
    tutto->setObjectName("RadioConsolida0");
    tutto->setChecked(true);
    // Only this button is kept, because its checked state alone decides the scope; "Tutto" is the
    // default.
    m_soloFornitori = new QRadioButton("Solo Fornitori", radioConsolida);
    m_soloFornitori->setObjectName("RadioConsolida1");
    auto* radios = new QVBoxLayout(radioConsolida);
    radios->addWidget(tutto);
    radios->addWidget(m_soloFornitori);

    auto* buttonElabora = namedButton("ButtonElabora", "&Elabora Anno Sel.", m_controls);
    auto* buttonChiudi = namedButton("ButtonChiudi", "Ch&iudi", m_controls);

    auto* fields = new QGridLayout;
    fields->addWidget(buttonAnno, 0, 0);
    fields->addWidget(m_editAnno, 0, 1, Qt::AlignLeft);
    fields->addWidget(buttonDataFinoAl, 1, 0);
    fields->addWidget(m_editDataFinoAl, 1, 1, Qt::AlignLeft);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(buttonElabora);
    buttons->addWidget(buttonChiudi);
    buttons->addStretch();
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addLayout(fields);
    controls->addWidget(radioConsolida);
    controls->addStretch();
    controls->addLayout(buttons);

    // Both grids read through m_gridTransaction, so one restart in reloadGrids() refreshes both.
    m_gridElCliFor = std::make_unique<YearGrid>(this, "GridElCliFor", "ELCLIFOR", kSituationElCliFor,
                                                m_environment, *m_gridTransaction);
    m_gridElCfTot = std::make_unique<YearGrid>(this, "GridElCfTot", "ELCFTOT", kSituationElCfTot,
                                               m_environment, *m_gridTransaction);
    m_memoLog = new QPlainTextEdit(this);
    m_memoLog->setObjectName("MemoLog");
    m_memoLog->setReadOnly(true);
    m_memoLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_labelElab = new QLabel(this);
    m_labelElab->setObjectName("LabelElab");
    m_labelElab->setVisible(false);
    m_progressione = new QProgressBar(this);
    m_progressione->setObjectName("Progressione");
    m_progressione->setRange(0, 100);
    m_progressione->setVisible(false);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_gridElCliFor->widget());
    splitter->addWidget(m_gridElCfTot->widget());
    splitter->addWidget(m_memoLog);
    // Splits the space 4:1:2 between the ELCLIFOR grid, the ELCFTOT grid and MemoLog.
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(m_labelElab);
    layout->addWidget(m_progressione);
    layout->addWidget(splitter, 1);

    connect(buttonAnno, &QPushButton::clicked, this, &TElCliForForm::ButtonAnnoClick);
    connect(buttonElabora, &QPushButton::clicked, this, &TElCliForForm::ButtonElaboraClick);
    connect(buttonChiudi, &QPushButton::clicked, this, &TElCliForForm::ButtonChiudiClick);
}

void TElCliForForm::reloadGrids() {
    // Each reload reads the archive as it is now (a run of this window or of another one).
    m_gridElCliFor->closeQuery();
    m_gridElCfTot->closeQuery();
    try {
        // A failed restart is only logged, and the grids are still reopened on the year.
        m_gridTransaction->restart();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("griglie consolidamento elenchi", e.technical());
    }
    m_gridElCliFor->showYear(m_editAnno->text());
    m_gridElCfTot->showYear(m_editAnno->text());
}

void TElCliForForm::ButtonAnnoClick() {
    const std::optional<QString> year = m_environment.ui().askYear();
    if (!year)
        return;
    m_editAnno->setText(*year);
    // The limit date defaults to the end of the chosen year, so "2024" gives "31/12/2024". It
    // stays editable.
    m_editDataFinoAl->setText("31/12/" + *year);
    reloadGrids();
}

void TElCliForForm::ButtonElaboraClick() {
    // Set before the run, so a close request that arrives while the run repaints the window is
    // ignored.
    m_running = true;
    m_controls->setEnabled(false);
    try {
        m_engine->Elabora(m_editAnno->text(), m_editDataFinoAl->text(),
                          m_soloFornitori->isChecked() ? ConsolidationScope::SoloFornitori
                                                       : ConsolidationScope::Tutto);
    } catch (const std::exception& e) {
        m_phaseProgress->setStatus(QString());
        m_environment.technicalLog().write("consolidamento elenchi", QString::fromUtf8(e.what()));
        m_environment.ui().error("Errore interno durante il consolidamento");
    }
    // After any run, failed or not, the inputs come back and the grids reload to show what the run
    // wrote.
    m_controls->setEnabled(true);
    m_running = false;
    reloadGrids();
}

void TElCliForForm::ButtonChiudiClick() {
    close();
}

void TElCliForForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // Ignoring the event keeps the window open; the user must close it again after the run.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::customer_supplier_list
