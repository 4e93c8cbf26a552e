/*
 * The consolidation window for residents and non-residents. It opens one concurrency no-wait
 * transaction on the host database and builds the controls. It then wires the settings, the log
 * memo, the progress panel and the ConsolidamentoSpesometro engine. Two grids show the chosen
 * year's rows of ELRESFATT and ELESTFATT_BL through ArchiveQuery objects on that transaction.
 * Choosing a year reopens the queries. A run closes them, calls Elabora with the year and the end
 * date, and reopens them; the window refuses to close while a run is in progress.
 */
#include "spesometro_2011/TElResNoResForm.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "forms_common/TEditData.h"
#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro_2011 {

// The order matters here. The transaction must exist before buildControls because the queries are
// built on it. m_memoLines needs m_memo from buildControls, and the log's callback clears those
// memo lines. CheckTabElResFatt decides whether the ELRESFATT grid opens, while ELESTFATT_BL
// always opens.
TElResNoResForm::TElResNoResForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TElResNoResForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(900, 700);
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    buildControls();

    const SpesometroSettings settings = SpesometroSettings::fromEnvironment(environment);
    m_memoLines = std::make_unique<forms::MemoLines>(m_memo);
    m_panelProgress =
        std::make_unique<forms::RunProgressDisplay>(m_label, m_progress, QList<QWidget*>{m_panel});
    m_log = std::make_unique<acquisition::AcquisitionLog>(settings.logPath, m_memoLines.get(),
                                                          [this] { m_memoLines->clear(); });
    m_engine = std::make_unique<ConsolidamentoSpesometro>(*m_transaction, settings, environment.ui(), *m_log,
                                                          *m_memoLines, *m_panelProgress,
                                                          &environment.technicalLog());
    m_engine->setUserName(environment.GetNomeUser());
    m_tableReady = m_engine->CheckTabElResFatt();
    m_engine->CheckIndiceSpeInfo();
    openQueries();
}

TElResNoResForm::~TElResNoResForm() {
    // The grids let go of their queries, and the queries close, before the transaction goes.
    m_gridResidenti->setSorgenteDati(nullptr);
    m_gridNonResidenti->setSorgenteDati(nullptr);
    closeQueries();
}

void TElResNoResForm::buildControls() {
    m_controls = new QWidget(this);
    auto* buttonAnno = forms::namedButton("ButtonAnno", "&Anno", m_controls);
    m_editAnno = new QLineEdit(m_controls);
    m_editAnno->setObjectName("EditAnno");
    m_editAnno->setReadOnly(true);
    auto* buttonDataFinoAl = forms::namedButton(
        "ButtonDataFinoAl", "Ricerca Documenti Da Includere Nell'Anno Da Consolidare Fino Al", m_controls);
    buttonDataFinoAl->setFlat(true);
    m_editDataFinoAl = new forms::TEditData(m_controls);
    m_editDataFinoAl->setObjectName("EditDataFinoAl");
    auto* buttonElabora = forms::namedButton("ButtonElabora", "&Elabora Anno Sel.", m_controls);
    auto* buttonChiudi = forms::namedButton("ButtonChiudi", "Ch&iudi", m_controls);

    auto* top = new QGridLayout(m_controls);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(buttonAnno, 0, 0);
    top->addWidget(m_editAnno, 0, 1);
    top->addWidget(buttonDataFinoAl, 1, 0);
    top->addWidget(m_editDataFinoAl, 1, 1);
    top->addWidget(buttonElabora, 0, 2);
    top->addWidget(buttonChiudi, 1, 2);

    auto* labelResidenti = new QLabel("Elenco fatture residenti:", this);
    m_queryResidenti = new grid::ArchiveQuery(*m_transaction, this);
    m_queryResidenti->setObjectName("QueryElResFatt");
    m_gridResidenti = new grid::TKVRGrid(this);
    m_gridResidenti->setObjectName("GridElResFatt");
    setUpGrid(*m_gridResidenti, *m_queryResidenti, m_environment, 7, "ELRESFATT");

    auto* labelNonResidenti = new QLabel("Elenco fatture non residenti:", this);
    m_queryNonResidenti = new grid::ArchiveQuery(*m_transaction, this);
    m_queryNonResidenti->setObjectName("QueryElNonResFatt");
    m_gridNonResidenti = new grid::TKVRGrid(this);
    m_gridNonResidenti->setObjectName("GridElNonResFatt");
    setUpGrid(*m_gridNonResidenti, *m_queryNonResidenti, m_environment, 30, "ELESTFATT_BL");

    auto* labelLog = new QLabel("Log Elaborazione:", this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("MemoLog");
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* panel = new QFrame(this);
    panel->setObjectName("PanelElab");
    panel->setFrameShape(QFrame::StyledPanel);
    m_panel = panel;
    m_label = new QLabel(panel);
    m_label->setObjectName("LabelElab");
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName("Progressione");
    m_progress->setRange(0, 100);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_label);
    panelLayout->addWidget(m_progress);
    // Starts hidden; the handler in ButtonElaboraClick hides it again when a run throws.
    panel->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_controls);
    layout->addWidget(panel);
    layout->addWidget(labelResidenti);
    layout->addWidget(m_gridResidenti, 2);
    layout->addWidget(labelNonResidenti);
    layout->addWidget(m_gridNonResidenti, 1);
    layout->addWidget(labelLog);
    layout->addWidget(m_memo, 1);

    connect(buttonAnno, &QPushButton::clicked, this, &TElResNoResForm::ButtonAnnoClick);
    connect(buttonDataFinoAl, &QPushButton::clicked, this, &TElResNoResForm::ButtonDataFinoAlClick);
    connect(buttonElabora, &QPushButton::clicked, this, &TElResNoResForm::ButtonElaboraClick);
    // Chiudi goes through close(), so closeEvent's running check applies to it too.
    connect(buttonChiudi, &QPushButton::clicked, this, &QWidget::close);
}

// The year field is read-only and set only by ButtonAnnoClick, so the first opening binds an empty
// year. Each query is closed first, and a table that is not ready stays closed. The same two-part
// SQL goes to the grid's engine as its initial SQL. A Firebird error stops the loop, leaves the
// remaining grid closed, and is logged and shown.
void TElResNoResForm::openQueries() {
    const QString year = m_editAnno->text();
    const struct {
        grid::ArchiveQuery* query;
        grid::TKVRGrid* grid;
        const char* table;
        bool ready;
    } grids[] = {{m_queryResidenti, m_gridResidenti, "ELRESFATT", m_tableReady},
                 {m_queryNonResidenti, m_gridNonResidenti, "ELESTFATT_BL", true}};
    try {
        // The queries need a started transaction; this restarts it after a run.
        m_transaction->ensureStarted();
        for (const auto& g : grids) {
            g.query->close();
            if (!g.ready)
                continue;
            const QStringList sql = {QString("SELECT * FROM %1 WHERE").arg(g.table), "ANNO=?"};
            g.query->setSql(sql);
            g.query->setParameters({year});
            g.grid->engine().setSQLIniziale(sql);
            g.grid->loadLayout();
            g.query->open();
        }
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("apertura consolidamento spesometro", e.technical());
        m_environment.ui().error(e.userMessage());
    }
}

void TElResNoResForm::closeQueries() {
    m_queryResidenti->close();
    m_queryNonResidenti->close();
}

// A cancelled prompt returns no value and leaves year, date and grids unchanged. A chosen year
// also resets the end date to that year's default.
void TElResNoResForm::ButtonAnnoClick() {
    const std::optional<QString> year = m_environment.ui().askYear();
    if (!year)
        return;
    m_editAnno->setText(*year);
    m_editDataFinoAl->setText(ConsolidamentoSpesometro::dataFinoAlDefault(*year));
    openQueries();
}

void TElResNoResForm::ButtonDataFinoAlClick() {
    m_editDataFinoAl->setFocus();
}

// m_running and the disabled controls block a second run and a close until Elabora returns. Only
// std::exception is caught here. The queries are reopened whether the run succeeded or failed.
void TElResNoResForm::ButtonElaboraClick() {
    m_running = true;
    m_controls->setEnabled(false);
    closeQueries(); // the run starts a new transaction, so that it reads what others committed
    try {
        m_engine->Elabora(m_editAnno->text(), m_editDataFinoAl->text());
    } catch (const std::exception& e) {
        m_panel->setVisible(false);
        m_environment.technicalLog().write("consolidamento spesometro", QString::fromUtf8(e.what()));
        m_environment.ui().error("Errore interno durante il consolidamento");
    }
    openQueries();
    m_controls->setEnabled(true);
    m_running = false;
}

// Ignoring the event keeps the window, and with it the transaction the engine uses, alive for the
// rest of the run.
void TElResNoResForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::spesometro_2011
