/*
 * Implements the dialogs of the group work. TSegnalazCliForm shows an anomaly and a listing and
 * closes as accepted only on "Si". TAntepRegGruppoForm shows a GroupPreview's table, lets the user
 * toggle rows, and closes as accepted only when creaGruppo reports Created. TMostraInfoGruppiForm
 * filters SPEINFO through ElaborazioneGruppi::infoGruppi on its own transaction and shows the rows
 * in a grid.
 */
#include "spesometro_2011/GroupDialogsForms.h"

#include "archive_forms/ArchiveBrowseForms.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "grid/ArchiveQuery.h"
#include "grid/MemoryDataSet.h"
#include "grid/TKVRGrid.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2011/ElaborazioneGruppi.h"
#include "spesometro_2011/FormParts.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro_2011 {

// ---- TSegnalazCliForm ------------------------------------------------------------------

TSegnalazCliForm::TSegnalazCliForm(environment::TTabXForm& environment, const QString& anomaly,
                                   const QString& listing, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TSegnalazCliForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(760, 480);
    // The texts are converted from "\r\n" to "\n" line ends before display.
    auto* upper = new QPlainTextEdit(QString(anomaly).replace("\r\n", "\n"), this);
    upper->setObjectName("MemoAnomalia");
    upper->setReadOnly(true);
    auto* lower = new QPlainTextEdit(QString(listing).replace("\r\n", "\n"), this);
    lower->setObjectName("MemoRiepilogo");
    lower->setReadOnly(true);
    // No wrapping and a fixed-width font keep each listing line on one row with its characters in
    // aligned positions.
    lower->setLineWrapMode(QPlainTextEdit::NoWrap);
    lower->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* question = new QLabel("Continuare lo stesso?", this);
    auto* si = forms::namedButton("ButtonSi", "&Si", this);
    auto* no = forms::namedButton("ButtonNo", "&No", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(question);
    buttons->addStretch();
    buttons->addWidget(si);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    // The stretch factors 1 and 2 give the listing twice the height of the anomaly text.
    layout->addWidget(upper, 1);
    layout->addWidget(lower, 2);
    layout->addLayout(buttons);
    // Closing the window also calls reject, so only "Si" yields an accepted result.
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- TAntepRegGruppoForm ---------------------------------------------------------------

TAntepRegGruppoForm::TAntepRegGruppoForm(environment::TTabXForm& environment, GroupPreview& preview,
                                         QWidget* parent)
    : QDialog(parent), m_environment(environment), m_preview(preview) {
    setObjectName("TAntepRegGruppoForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(900, 480);
    auto* hint = new QLabel("F3 o doppio click per selezionare/deselezionare", this);
    // The data set reads preview.table(), the same table that toggle and selectAll change; refresh
    // re-reads it.
    m_dataSet = new grid::MemoryDataSet(preview.table(), this);
    m_grid = new grid::TKVRGrid(this);
    m_grid->setObjectName("GridAnteprima");
    m_grid->setUserInterface(environment.ui());
    m_grid->engine().setCodiceProgetto(105);
    m_grid->engine().setUtente(environment.GetNumUser());
    // Situation 31 is this grid's layout key.
    m_grid->engine().setSituazione(31);
    m_grid->setSorgenteDati(m_dataSet);
    // The filter lets F3 on the grid toggle the current row; see eventFilter.
    m_grid->installEventFilter(this);
    auto* tutti = forms::namedButton("ButtonSelezionaTutto", "&Seleziona tutto", this);
    auto* nessuno = forms::namedButton("ButtonDeselezionaTutto", "&Deseleziona tutto", this);
    auto* crea = forms::namedButton("ButtonCreaGruppo", "&Crea gruppo", this);
    auto* chiudi = forms::namedButton("ButtonChiudi", "Ch&iudi", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tutti);
    buttons->addWidget(nessuno);
    buttons->addStretch();
    buttons->addWidget(crea);
    buttons->addWidget(chiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { toggleCurrent(); });
    connect(tutti, &QPushButton::clicked, this, &TAntepRegGruppoForm::ButtonSelezionaTuttoClick);
    connect(nessuno, &QPushButton::clicked, this, &TAntepRegGruppoForm::ButtonDeselezionaTuttoClick);
    connect(crea, &QPushButton::clicked, this, &TAntepRegGruppoForm::ButtonCreaGruppoClick);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The data set is opened only after the grid is attached to it.
    m_dataSet->open();
}

// The source is detached before the QObject children are deleted, so the grid never refers to a
// data set that is already gone.
TAntepRegGruppoForm::~TAntepRegGruppoForm() {
    m_grid->setSorgenteDati(nullptr);
}

bool TAntepRegGruppoForm::eventFilter(QObject* watched, QEvent* event) {
    // F3 is consumed so the grid does not also handle it; every other event is passed on.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        toggleCurrent();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAntepRegGruppoForm::refresh(int row) {
    // The column is remembered before the refresh. With no current index, column() gives -1, and
    // qMax turns that into column 0.
    const int column = qMax(0, m_grid->currentIndex().column());
    m_dataSet->refresh();
    // The row is restored only while it is still within the table. A row of -1 leaves no current
    // cell.
    if (row >= 0 && row < m_preview.table().recordCount())
        m_grid->setCurrentIndex(m_grid->model()->index(row, column));
}

void TAntepRegGruppoForm::toggleCurrent() {
    const int row = m_grid->currentIndex().row();
    // Nothing happens when there is no current row.
    if (row < 0 || row >= m_preview.table().recordCount())
        return;
    m_preview.toggle(row);
    refresh(row);
}

void TAntepRegGruppoForm::ButtonSelezionaTuttoClick() {
    // The current row is read before the change so refresh can restore it.
    const int row = m_grid->currentIndex().row();
    m_preview.selectAll(true);
    refresh(row);
}

void TAntepRegGruppoForm::ButtonDeselezionaTuttoClick() {
    const int row = m_grid->currentIndex().row();
    m_preview.selectAll(false);
    refresh(row);
}

void TAntepRegGruppoForm::ButtonCreaGruppoClick() {
    const GroupPreview::Outcome outcome = m_preview.creaGruppo();
    // Any result other than Created keeps the dialog open with that outcome's warning, so the user
    // can change the selection.
    if (outcome != GroupPreview::Outcome::Created) {
        m_environment.ui().warning(GroupPreview::message(outcome));
        return;
    }
    accept();
}

// ---- TMostraInfoGruppiForm -------------------------------------------------------------

TMostraInfoGruppiForm::TMostraInfoGruppiForm(environment::TTabXForm& environment, const QString& year,
                                             QWidget* parent)
    : QDialog(parent), m_environment(environment) {
    setObjectName("TMostraInfoGruppiForm");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(900, 560);
    // The browser uses its own concurrency, no-wait transaction, separate from the window's. The
    // query below refers to it.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    m_editAnno = new QLineEdit(year, this);
    m_editAnno->setObjectName("EditAnno");
    // The year is fixed by the caller; only the three filters can be edited.
    m_editAnno->setReadOnly(true);
    auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // Pressing Enter in any filter field runs the query, the same as the Interroga button.
        connect(edit, &QLineEdit::returnPressed, this, &TMostraInfoGruppiForm::ButtonInterrogaClick);
        return edit;
    };
    m_editCliente = field("EditPIvaCliente");
    m_editFornitore = field("EditPIvaFornitore");
    m_editGruppo = field("EditNrGruppo");
    auto* pickCliente = forms::namedButton("ButtonPIvaCliente", "P.I. &Cliente", this);
    auto* pickFornitore = forms::namedButton("ButtonPIvaFornitore", "P.I. &Fornitore", this);
    auto* interroga = forms::namedButton("ButtonInterroga", "&Interroga", this);
    auto* chiudi = forms::namedButton("ButtonChiudi", "&Chiudi", this);
    m_query = new grid::ArchiveQuery(*m_transaction, this);
    m_query->setObjectName("QueryInfoGruppi");
    m_grid = new grid::TKVRGrid(this);
    m_grid->setObjectName("GridInfoGruppi");
    // Situation 32 is this grid's layout key over SPEINFO.
    setUpGrid(*m_grid, *m_query, environment, 32, "SPEINFO");

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Anno", this), 0, 0);
    fields->addWidget(m_editAnno, 0, 1);
    fields->addWidget(pickCliente, 1, 0);
    fields->addWidget(m_editCliente, 1, 1);
    fields->addWidget(pickFornitore, 2, 0);
    fields->addWidget(m_editFornitore, 2, 1);
    fields->addWidget(new QLabel("N° Gruppo", this), 3, 0);
    fields->addWidget(m_editGruppo, 3, 1);
    fields->addWidget(interroga, 0, 2);
    fields->addWidget(chiudi, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_grid, 1);

    connect(pickCliente, &QPushButton::clicked, this, [this] {
        // Cancelling the choice returns nothing and leaves the field unchanged.
        if (auto pi = archive_forms::chooseVatNumber<archive_forms::TClientiForm>(this, m_environment))
            m_editCliente->setText(*pi);
    });
    connect(pickFornitore, &QPushButton::clicked, this, [this] {
        if (auto pi = archive_forms::chooseVatNumber<archive_forms::TFornitoriForm>(this, m_environment))
            m_editFornitore->setText(*pi);
    });
    connect(interroga, &QPushButton::clicked, this, &TMostraInfoGruppiForm::ButtonInterrogaClick);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
}

TMostraInfoGruppiForm::~TMostraInfoGruppiForm() {
    m_grid->setSorgenteDati(nullptr);
    // The query is closed here because the unique_ptr transaction member is destroyed before the
    // QDialog base deletes the query, which is its child.
    m_query->close();
}

void TMostraInfoGruppiForm::ButtonInterrogaClick() {
    const std::optional<BoundSql> sql = ElaborazioneGruppi::infoGruppi(
        m_editAnno->text(), m_editCliente->text(), m_editFornitore->text(), m_editGruppo->text());
    // infoGruppi returns nothing when the group number is not a number, and the query is not
    // touched.
    if (!sql) {
        m_environment.ui().information("Impostare un numero di gruppo valido");
        return;
    }
    try {
        // The query is closed before new SQL and parameters are set. If anything below fails, it
        // stays closed.
        m_query->close();
        m_transaction->ensureStarted();
        const QStringList lines = sql->text().split('\n');
        m_query->setSql(lines);
        m_query->setParameters(sql->values());
        // The grid engine receives the same lines as the query, and the layout is loaded before
        // the query opens.
        m_grid->engine().setSQLIniziale(lines);
        m_grid->loadLayout();
        m_query->open();
    } catch (const firebird::Error& e) {
        // Database errors go to the technical log under "info gruppi" and are then shown to the
        // user.
        m_environment.technicalLog().write("info gruppi", e.technical());
        m_environment.ui().error(e.userMessage());
    }
}

} // namespace brivalo::spesometro_2011
