#include "customer_supplier_list/TElCliForForm.h"

#include "customer_supplier_list/YearGrid.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "forms_common/TEditData.h"
#include "forms_common/TKivInXForm.h"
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

// LabelElab names the phase and Progressione shows its percentage; both are hidden outside
// a run. The window repaints as they change; the user's input waits.
class TElCliForForm::PhaseProgress : public ui::ProgressSink {
public:
    PhaseProgress(QLabel* label, QProgressBar* bar) : m_label(label), m_bar(bar) {}
    void setRange(qint64 maximum) override { m_bar->setRange(0, int(maximum)); }
    void setValue(qint64 value) override {
        m_bar->setValue(int(value));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setStatus(const QString& text) override {
        m_label->setText(text);
        m_label->setVisible(!text.isEmpty());
        m_bar->setVisible(!text.isEmpty());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

// The memo MemoLog as the display of the log.
class TElCliForForm::MemoLines : public ui::LogSink {
public:
    explicit MemoLines(QPlainTextEdit* memo) : m_memo(memo) {}
    void line(const QString& text) override { m_memo->appendPlainText(text); }

private:
    QPlainTextEdit* m_memo;
};

namespace {

constexpr int kSituationElCliFor = 5;
constexpr int kSituationElCfTot = 6;

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TElCliForForm::TElCliForForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TElCliForForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(980, 720);

    const auto parameters = firebird::TransactionParameters::concurrencyNoWait();
    m_transaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    m_gridTransaction = std::make_unique<firebird::Transaction>(environment.IBDatabase1(), parameters);
    buildControls();

    const ListParameters listParameters = ListParameters::fromEnvironment(environment);
    m_memoLines = std::make_unique<MemoLines>(m_memoLog);
    m_phaseProgress = std::make_unique<PhaseProgress>(m_labelElab, m_progressione);
    m_log = std::make_unique<acquisition::AcquisitionLog>(listParameters.logConsolidamenti, m_memoLines.get(),
                                                          [this] { m_memoLog->clear(); });
    m_engine = std::make_unique<ConsolidamentoElenchi>(*m_transaction, listParameters, environment.ui(),
                                                       *m_log, *m_phaseProgress, &environment.technicalLog());
    try {
        m_transaction->start();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura consolidamento elenchi", e.technical());
    }
    reloadGrids();
}

TElCliForForm::~TElCliForForm() {
    // The grids and their queries go before the transactions they read through.
    m_gridElCfTot.reset();
    m_gridElCliFor.reset();
}

void TElCliForForm::buildControls() {
    m_controls = new QWidget(this);

    auto* buttonAnno = button("ButtonAnno", "&Anno", m_controls);
    m_editAnno = new QLineEdit(m_controls);
    m_editAnno->setObjectName("EditAnno");
    m_editAnno->setReadOnly(true);
    m_editAnno->setMaximumWidth(80);
    auto* buttonDataFinoAl = button(
        "ButtonDataFinoAl", "Ricerca Documenti Da Includere Nell'Anno Da Consolidare Fino Al", m_controls);
    buttonDataFinoAl->setFlat(true);
    m_editDataFinoAl = new forms::TEditData(m_controls);
    m_editDataFinoAl->setObjectName("EditDataFinoAl");
    m_editDataFinoAl->setMaximumWidth(120);
    connect(buttonDataFinoAl, &QPushButton::clicked, this, [this] { m_editDataFinoAl->setFocus(); });

    auto* radioConsolida = new QGroupBox("Consolida", m_controls);
    radioConsolida->setObjectName("RadioConsolida");
    auto* tutto = new QRadioButton("Tutto", radioConsolida);
    tutto->setObjectName("RadioConsolida0");
    tutto->setChecked(true);
    m_soloFornitori = new QRadioButton("Solo Fornitori", radioConsolida);
    m_soloFornitori->setObjectName("RadioConsolida1");
    auto* radios = new QVBoxLayout(radioConsolida);
    radios->addWidget(tutto);
    radios->addWidget(m_soloFornitori);

    auto* buttonElabora = button("ButtonElabora", "&Elabora Anno Sel.", m_controls);
    auto* buttonChiudi = button("ButtonChiudi", "Ch&iudi", m_controls);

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
        m_gridTransaction->restart();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("griglie consolidamento elenchi", e.technical());
    }
    m_gridElCliFor->showYear(m_editAnno->text());
    m_gridElCfTot->showYear(m_editAnno->text());
}

void TElCliForForm::ButtonAnnoClick() {
    if (!forms::TKivInXForm::askYear(this, m_environment))
        return;
    const QString year = m_environment.GetV("Anno");
    m_editAnno->setText(year);
    m_editDataFinoAl->setText("31/12/" + year);
    reloadGrids();
}

void TElCliForForm::ButtonElaboraClick() {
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
    m_controls->setEnabled(true);
    m_running = false;
    reloadGrids();
}

void TElCliForForm::ButtonChiudiClick() {
    close();
}

void TElCliForForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::customer_supplier_list
