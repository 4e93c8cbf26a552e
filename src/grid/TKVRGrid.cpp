#include "grid/TKVRGrid.h"

#include "environment/HostSettings.h"
#include "forms_common/WindowSession.h"
#include "grid/SearchDialogStore.h"
#include "grid/TAvKVRGrForm.h"
#include "grid/TPKVRGridForm.h"
#include "grid/TRKVRGridForm.h"
#include "grid/TStKVRGridForm.h"
#include "platform/print/PrintLibrary.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace brivalo::grid {

TKVRGrid::TKVRGrid(QWidget* parent)
    : QTableView(parent), m_ownUi(std::make_unique<ui::QtUserInterface>(this)), m_engine(*m_ownUi),
      m_model(new GridModel(m_engine, this)) {
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &TKVRGrid::headerDoubleClicked);
    horizontalHeader()->viewport()->installEventFilter(this); // the keys held at a title double click
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TKVRGrid::sectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TKVRGrid::sectionResized);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TKVRGrid::applyColumns);
    connect(&m_engine, &GridEngine::columnRequested, this, &TKVRGrid::selectColumn);
    connect(&m_engine, &GridEngine::titleColoursChanged, this, &TKVRGrid::applySelectedRecordColour);
    m_engine.setPrintHandler([this](const GridPrintRequest& request) { openPrintDialog(request); });
    m_engine.setLayoutDialogHandler([this] { openLayoutDialog(); });
    createActions();
}

TKVRGrid::~TKVRGrid() = default;

void TKVRGrid::setSorgenteDati(GridDataSet* dataSet) {
    m_engine.setSorgenteDati(dataSet);
}

QMenu* TKVRGrid::popupMenu() {
    if (!m_menu)
        buildMenu(); // built when first wanted: most grids are opened and closed without it
    return m_menu;
}

QAction* TKVRGrid::newAction(const char* name, const QString& caption, QKeySequence key) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut); // the keys themselves are handled by the grid
    return action;
}

void TKVRGrid::createActions() {
    // Named so that a script can choose the grid's menu entries as a user would.
    m_search = newAction("MenuRicercaCampoCorrente", "Ricerca su campo Corrente", Qt::Key_F5);
    connect(m_search, &QAction::triggered, this, &TKVRGrid::searchCurrentColumn);
    m_cancel = newAction("MenuAnnullaRicerca", "Annulla ricerca", Qt::Key_F6);
    connect(m_cancel, &QAction::triggered, this, &TKVRGrid::cancelSearch);
    m_keySearch = newAction("MenuRicercaSuChiave", "Ricerca su chiave ", Qt::Key_F7);
    m_keySearch->setVisible(false);
    m_keySearch->setEnabled(false);
    m_query = newAction("MenuQuery", "Query", Qt::Key_F8);
    connect(m_query, &QAction::triggered, this, [this] { m_engine.openQueryTool(); });
    m_halve = newAction("MenuDimezzaLarghezzaColonna", "Dimezza larghezza colonna", Qt::Key_F9);
    connect(m_halve, &QAction::triggered, this, &TKVRGrid::halveCurrentColumn);
    m_customize = newAction("MenuPersonalizzaGriglia", "Personalizza Griglia", {});
    connect(m_customize, &QAction::triggered, this, [this] { m_engine.customizeLayout(); });
    m_print = newAction("MenuStampa", "Stampa", {});
    connect(m_print, &QAction::triggered, this, [this] { m_engine.print(); });
    updateMenu();
}

void TKVRGrid::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName("PopupKVRGrid");
    m_menu->addActions({m_search, m_cancel, m_keySearch, m_query, m_halve, m_customize, m_print});
    connect(m_menu, &QMenu::aboutToShow, this, &TKVRGrid::updateMenu);
}

void TKVRGrid::updateMenu() {
    const bool open = m_engine.isOpen();
    m_keySearch->setEnabled(false);
    m_query->setEnabled(open && m_engine.canOpenQueryTool());
    m_halve->setEnabled(open);
    m_customize->setEnabled(open);
    m_print->setVisible(m_engine.printVisible());
    m_print->setEnabled(m_engine.canPrint());
}

void TKVRGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = popupMenu();
    updateMenu();
    menu->popup(event->globalPos());
}

int TKVRGrid::currentColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void TKVRGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        searchCurrentColumn();
        return;
    case Qt::Key_F6:
        m_engine.cancelSearch();
        return;
    case Qt::Key_F8:
        if (m_engine.canOpenQueryTool())
            m_engine.openQueryTool();
        return;
    case Qt::Key_F9:
        halveCurrentColumn();
        return;
    case Qt::Key_End:
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            goToLastRow();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TKVRGrid::searchCurrentColumn() {
    if (m_searchDialog)
        return;
    const std::optional<SearchTarget> target = m_engine.beginSearch(std::max(0, currentColumn()));
    if (!target)
        return;
    // The dialog opens where it was left, with the options chosen last time.
    std::optional<SearchDialogStore> store;
    if (firebird::Attachment* db = m_engine.layoutDatabase())
        store.emplace(*db, m_engine.TabellaPosizioneFinestre(), m_engine.technicalLog());
    const std::optional<SearchDialogPlacement> saved =
        store ? store->read(m_engine.CodiceProgetto(), m_engine.Situazione(), m_engine.Utente())
              : std::nullopt;
    SearchRequest previous = m_engine.lastSearch();
    if (saved) {
        previous.kind = saved->kind;
        previous.upper = saved->upper;
        previous.ordering = saved->ordering;
    }
    TRKVRGridForm dialog(*target, m_engine.settings().searchAsYouType, previous, this);
    dialog.setFont(font());
    dialog.setGenericEnabled(m_engine.TipoTabella() == int(GridDataSet::Kind::Query));
    dialog.place(saved ? saved->position : std::nullopt);
    m_searchDialog = &dialog;
    connect(&dialog, &TRKVRGridForm::searchRequested, this,
            [this](const SearchRequest& r) { m_engine.search(r); });
    connect(&dialog, &TRKVRGridForm::genericSearchRequested, this,
            [this](const QString& text) { m_engine.searchAllFields(text); });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_searchDialog = nullptr;
    if (store) {
        const SearchRequest chosen = dialog.request();
        store->save(
            m_engine.CodiceProgetto(), m_engine.Situazione(), m_engine.Utente(),
            {ui::WindowPlacement::keepsPositions() ? std::optional<QPoint>(dialog.pos()) : std::nullopt,
             chosen.kind, chosen.upper, chosen.ordering});
    }
    m_engine.endSearch(!accepted);
    selectColumn(target->column);
}

void TKVRGrid::openPrintDialog(const GridPrintRequest& request) {
    std::unique_ptr<print::PrintLibrary> library =
        m_printLibraryFactory ? m_printLibraryFactory() : print::createPrintLibrary();
    TKVRGridStampa job(request, *library, m_engine.userInterface(),
                       environment::HostSettings::fromApplication().hostFolder);
    job.setTechnicalLog(m_engine.technicalLog());
    TStKVRGridForm dialog(job, this);
    dialog.setFont(font());
    m_printDialog = &dialog;
    dialog.exec();
    m_printDialog = nullptr;
}

void TKVRGrid::openLayoutDialog() {
    firebird::Attachment* db = m_engine.layoutDatabase();
    if (!db)
        return;
    TPKVRGridForm dialog(*db, m_engine.TabellaAspettoGriglia(),
                         {m_engine.CodiceProgetto(), m_engine.layoutSituation(), m_engine.Utente()},
                         m_engine.userInterface(), this);
    dialog.setWindowTitle("Personalizzazione Griglia");
    QFont small = font();
    if (small.pointSizeF() > 10)
        small.setPointSizeF(10);
    dialog.setFont(small);
    dialog.setAspettoBaseHandler([this, &dialog] { resetToDesignLayout(dialog); });
    m_layoutDialog = &dialog;
    dialog.exec();
    m_layoutDialog = nullptr;
}

void TKVRGrid::resetToDesignLayout(TPKVRGridForm& dialog) {
    TAvKVRGrForm warning(&dialog);
    warning.setFont(dialog.font());
    if (warning.exec() != QDialog::Accepted)
        return;
    dialog.discardEdits();
    m_engine.resetLayout();
    dialog.loadList();
}

void TKVRGrid::halveCurrentColumn() {
    const int column = currentColumn();
    if (column >= 0)
        m_engine.halveColumn(column);
}

void TKVRGrid::goToLastRow() {
    m_model->fetchAll();
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int column = std::max(0, currentColumn());
    const QModelIndex last = m_model->index(rows - 1, column);
    setCurrentIndex(last);
    scrollTo(last);
}

void TKVRGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (GridDataSet* ds = m_engine.SorgenteDati(); ds && current.isValid())
        ds->setCurrentRow(current.row());
}

void TKVRGrid::applyColumns() {
    m_applying = true;
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    const GridColumns& columns = m_engine.columns();
    QHeaderView* header = horizontalHeader();
    for (int i = 0; i < m_model->columnCount() && i < columns.size(); ++i) {
        // The model is in layout order: the header shows it as it is.
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
        if (columnWidth(i) != columns.at(i).width)
            setColumnWidth(i, columns.at(i).width);
        if (isColumnHidden(i) == columns.at(i).visible)
            setColumnHidden(i, !columns.at(i).visible);
    }
    setUpdatesEnabled(updating);
    m_applying = false;
    updateMenu();
    if (GridDataSet* ds = m_engine.SorgenteDati(); ds && ds->currentRow() >= 0 && m_model->rowCount() > 0) {
        const int column = std::max(0, std::min(currentColumn(), m_model->columnCount() - 1));
        setCurrentIndex(m_model->index(std::min(ds->currentRow(), m_model->rowCount() - 1), column));
    }
}

void TKVRGrid::applySelectedRecordColour() {
    // The user's colour of the selected record, when the grid settings give one.
    const QColor colour = m_engine.ColoreRecordSelezionato();
    QPalette p = palette();
    if (colour.isValid() && p.color(QPalette::Highlight) != colour) {
        p.setColor(QPalette::Highlight, colour);
        setPalette(p);
    }
}

void TKVRGrid::selectColumn(int column) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    const int row = std::max(0, currentIndex().row());
    if (row < m_model->rowCount())
        setCurrentIndex(m_model->index(row, column));
}

void TKVRGrid::headerDoubleClicked(int section) {
    const bool ctrl =
        (m_titleClickModifiers | QApplication::keyboardModifiers()).testFlag(Qt::ControlModifier);
    m_titleClickModifiers = {};
    m_engine.titleDoubleClicked(section, ctrl);
}

void TKVRGrid::sectionMoved(int /*logical*/, int oldVisual, int newVisual) {
    if (m_applying)
        return;
    // The layout keeps the order; the model follows it, and the header goes back to showing
    // the model as it is.
    m_engine.moveColumn(oldVisual, newVisual);
}

void TKVRGrid::sectionResized(int logical, int /*oldSize*/, int newSize) {
    if (!m_applying && newSize > 0)
        m_engine.resizeColumn(logical, newSize);
}

void TKVRGrid::saveLayoutOnClose(forms::WindowSession& session) {
    m_closeHooked = true;
    QPointer<TKVRGrid> self(this);
    session.addCloseAction([self] {
        if (self)
            self->saveLayout();
    });
}

void TKVRGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (m_closeHooked)
        return;
    if (forms::WindowSession* session = forms::WindowSession::of(window())) {
        saveLayoutOnClose(*session);
    } else {
        m_closeHooked = true;
        window()->installEventFilter(this);
    }
}

bool TKVRGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick)
        m_titleClickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    if (watched == window() && event->type() == QEvent::Close)
        saveLayout();
    return QTableView::eventFilter(watched, event);
}

} // namespace brivalo::grid
