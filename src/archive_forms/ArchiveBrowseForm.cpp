/*
 * A dialog that shows the archive table named in its BrowseSpec in a grid fed by SELECT * over a
 * transaction of its own. The constructor builds the buttons and grid, sets up the grid engine
 * from the environment and opens the query; a failed opening is logged and reported, and the
 * dialog stays open. In return mode, Ritorna accepts only when the query holds rows, and the
 * caller then reads the chosen row through currentValue. done and closeEvent share the m_closing
 * flag.
 */
#include "archive_forms/ArchiveBrowseForm.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "platform/firebird/Transaction.h"
#include "query_tool/QueryToolWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brivalo::archive_forms {

ArchiveBrowseForm::ArchiveBrowseForm(const BrowseSpec& spec, environment::TTabXForm& environment,
                                     QWidget* parent)
    : QDialog(parent), m_spec(spec), m_environment(environment) {
    setObjectName(spec.className);
    setWindowTitle(forms::composeCaption(spec.designCaption, environment));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(spec.width, spec.height);
    // Centred on the primary screen's available area; without a screen, Qt's default position
    // stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Concurrency with no wait: the grid reads a stable snapshot, and a lock conflict fails at
    // once instead of blocking.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    m_query = new grid::ArchiveQuery(*m_transaction, this);
    m_query->setObjectName(spec.queryName);

    m_buttonChiudi = new QPushButton("Ch&iudi", this);
    m_buttonChiudi->setObjectName("ButtonChiudi");
    m_buttonChiudi->setToolTip("Chiudi finestra");
    // Not auto-default, so Enter in the grid does not press this button.
    m_buttonChiudi->setAutoDefault(false);
    connect(m_buttonChiudi, &QPushButton::clicked, this, &ArchiveBrowseForm::ButtonChiudiClick);
    m_buttonRitorna = new QPushButton("&Ritorna", this);
    m_buttonRitorna->setObjectName("ButtonRitorna");
    m_buttonRitorna->setToolTip("Ritorna");
    m_buttonRitorna->setAutoDefault(false);
    // Hidden until setReturnMode(true).
    m_buttonRitorna->setVisible(false);
    connect(m_buttonRitorna, &QPushButton::clicked, this, &ArchiveBrowseForm::ButtonRitornaClick);

    m_grid = new grid::TKVRGrid(this);
    m_grid->setObjectName(spec.gridName);
    m_grid->setUserInterface(environment.ui());

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_buttonRitorna);
    buttons->addWidget(m_buttonChiudi);
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    // The engine is set up before the data source is attached and the query is opened.
    grid::GridEngine& engine = m_grid->engine();
    engine.setTechnicalLog(&environment.technicalLog());
    engine.setCodiceProgetto(kProject);
    engine.setSituazione(spec.situation);
    engine.setUtente(environment.GetNumUser());
    engine.setNomeTabella(spec.table);
    engine.setTabellaPiccola(true);
    engine.setBinDir(environment.GetV("BinDir"));
    engine.setNomeDitta(environment.GetDitta());
    query_tool::connectQueryTool(*m_grid, environment);
    m_grid->setSorgenteDati(m_query);
    openQuery();
}

ArchiveBrowseForm::~ArchiveBrowseForm() {
    // The grid lets go of the query, and the query closes, before its transaction goes.
    m_grid->setSorgenteDati(nullptr);
    m_query->close();
}

void ArchiveBrowseForm::openQuery() {
    // The same one-statement SQL goes to the query and to the engine as its initial SQL.
    const QStringList sql = {QString("SELECT * FROM %1").arg(m_spec.table)};
    m_query->setSql(sql);
    m_grid->engine().setSQLIniziale(sql);
    m_grid->loadLayout(); // nothing while the query is closed; the opening applies it
    try {
        m_transaction->start();
        m_query->open();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write(QString("apertura %1").arg(m_spec.className), e.technical());
        m_environment.ui().error(
            QString("Impossibile leggere la tabella %1 dell'archivio.").arg(m_spec.table));
    }
}

void ArchiveBrowseForm::setReturnMode(bool on) {
    m_buttonRitorna->setVisible(on);
}

QVariant ArchiveBrowseForm::currentValue(const QString& field) const {
    return m_query->currentValue(field);
}

void ArchiveBrowseForm::ButtonChiudiClick() {
    close();
}

void ArchiveBrowseForm::ButtonRitornaClick() {
    // A closed or empty query has nothing to return: the user is told and the dialog stays open.
    if (!m_query->isOpen() || m_query->rowCount() == 0) {
        m_environment.ui().information(kNoRecordSelected);
        return;
    }
    accept();
}

// Ritorna: accept calls done, which hides the dialog while m_closing is false, so a close event is
// sent. closeEvent then runs, and QDialog's handler sees a hidden dialog and does not reject
// again. Chiudi: close runs closeEvent with m_closing set, QDialog's handler rejects, and done
// sees m_closing and sends nothing.
void ArchiveBrowseForm::done(int result) {
    QDialog::done(result);
    // Ritorna, Escape and the end of a modal run close the dialog without a close event
    // anyone else sees; the window's close actions (the grid's layout, the window's
    // position) still have to run, once.
    if (!m_closing) {
        QCloseEvent closing;
        QCoreApplication::sendEvent(this, &closing);
    }
}

void ArchiveBrowseForm::closeEvent(QCloseEvent* event) {
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

} // namespace brivalo::archive_forms
