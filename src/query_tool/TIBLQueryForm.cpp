/*
 * Holds a query builder with two pages in a stacked widget. The definition page edits the field
 * table of m_definition (shown flags and conditions) through the field grid, function keys and
 * helper dialogs. The result page shows m_result through ResultModel, with m_codes keeping
 * per-column grouping and ordering codes. EseguiQuery runs the definition into m_result and
 * switches to the result page, and RitornaQuery switches back. Keys F3–F10 reach definitionKey or
 * resultKey either from the grids' event filter or from the named actions. After each edit,
 * fieldTableChanged refreshes the field model and keeps a valid current row.
 */
#include "query_tool/TIBLQueryForm.h"

#include "query_tool/ResultPrint.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/print/PrintLibrary.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/AdvancedDialogs.h"
#include "query_tool/ConditionDialogs.h"
#include "query_tool/DialogParts.h"
#include "query_tool/ExportAction.h"
#include "query_tool/JoinDialogs.h"
#include "query_tool/QueryExecution.h"
#include "query_tool/QuerySession.h"
#include "query_tool/QueryToolModels.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ResultDialogs.h"
#include "query_tool/ServerErrorText.h"
#include "query_tool/TGraficoForm.h"
#include "query_tool/TQIBEspForm.h"
#include "query_tool/ValueFormatting.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brivalo::query_tool {
namespace {

// These indices follow the order in which the constructor adds the two pages to m_views: the
// definition page first, the result page second.
constexpr int kDefinitionPage = 0;
constexpr int kResultPage = 1;

/// The result's rows for the print library.
class ResultRows : public print::PrintRows {
public:
    // Keeps only a reference, so the QueryResult must outlive this object.
    explicit ResultRows(QueryResult& result) : m_result(result) {}
    QStringList fieldNames() const override {
        QStringList names;
        for (int c = 0; c < m_result.columnCount(); ++c)
            names << m_result.columnName(c);
        return names;
    }
    // Fetches until the result reports its end or fetchMore stops, so the print library counts the
    // whole result and not just the rows loaded so far.
    int rowCount() override {
        while (!m_result.atEnd() && m_result.fetchMore()) {
        }
        return m_result.knownRows();
    }
    QVariant value(int row, int field) override { return m_result.value(row, field); }

private:
    QueryResult& m_result;
};

// The object name is "Label" plus the text's letters and digits, so "F3 Selez/Deselez" becomes
// "LabelF3SelezDeselez". A text with none of them, such as "<, >, =, <>", becomes plain "Label".
QLabel* hint(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName("Label" + QString(text).remove(QRegularExpression("[^A-Za-z0-9]")));
    return l;
}

} // namespace

TIBLQueryForm::TIBLQueryForm(QuerySession& session, const QueryToolRequest& request, ui::UserInterface& ui,
                             QWidget* parent)
    : QDialog(parent), m_session(session), m_request(request), m_ui(ui),
      m_definition(request.tableName, session.metadata()), m_settings(request.hostFolder, request.company),
      m_result(std::make_unique<QueryResult>(session.transaction())) {
    setObjectName("TIBLQueryForm");
    setWindowTitle(texts::kCaptionPrefix + request.company);
    resize(900, 600);
    // Runs before the field model is built over m_definition.
    m_definition.RiempiTabIntTmp();
    // Both models are created before the views are built, because the build functions hand them to
    // the grids with setModel.
    m_fieldModel = new FieldTableModel(m_definition, this);
    m_resultModel = new ResultModel(*m_result, m_codes, this);
    auto* layout = new QVBoxLayout(this);
    m_views = new QStackedWidget(this);
    m_views->addWidget(buildDefinitionView());
    m_views->addWidget(buildResultView());
    layout->addWidget(m_views);
    // Selects the first row only when the field table has rows, so an empty table leaves no
    // current index.
    m_views->setCurrentIndex(kDefinitionPage);
    if (m_fieldModel->rowCount() > 0)
        setCurrentRow(0);
}

TIBLQueryForm::~TIBLQueryForm() {
    // The grids and their models go first: they read the field table and the result, which
    // are members that go before the window's children.
    delete m_views;
    delete m_fieldModel;
    delete m_resultModel;
    // Closed last, after the result model that reads it has been deleted.
    m_result->close();
}

// Sets no shortcut. When triggered, the action goes to resultKey or definitionKey according to the
// page shown, so one named action serves both pages.
QAction* TIBLQueryForm::keyAction(const char* name, int key) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, key] { resultShown() ? resultKey(key) : definitionKey(key); });
    return action;
}

QWidget* TIBLQueryForm::buildDefinitionView() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    m_fieldGrid = new QTableView(page);
    m_fieldGrid->setObjectName("GridCampi");
    m_fieldGrid->setModel(m_fieldModel);
    // The number column stays in the model but is never shown.
    m_fieldGrid->setColumnHidden(FieldTableModel::ColumnNumero, true);
    m_fieldGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fieldGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing, the edit key or a click on the selected cell starts editing. Double-click is not a
    // trigger, so it stays free for the F3 handler below.
    m_fieldGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    m_fieldGrid->setColumnWidth(FieldTableModel::ColumnNome, 160);
    m_fieldGrid->setColumnWidth(FieldTableModel::ColumnMostra, 24);
    // Lets eventFilter take F3–F10 before the view handles them.
    m_fieldGrid->installEventFilter(this);
    m_fieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_fieldGrid, 1);

    m_fieldMenu = new QMenu(this);
    struct MenuItem {
        const char* name;
        const char* caption;
        void (TIBLQueryForm::*slot)();
    };
    // "Precedente" has no slot and closes the dialog through reject, while "Successiva" runs the
    // query.
    const MenuItem items[] = {{"MenuPrecedente", "Precedente", nullptr},
                              {"MenuSuccessiva", "Successiva", &TIBLQueryForm::EseguiQuery},
                              {"MenuCopiaSql", "Copia Sql nel clipboard", &TIBLQueryForm::CopiaSql},
                              {"MenuInserisciSomma", "Inserisci somma con raggruppamento corrente",
                               &TIBLQueryForm::InserisciSomma}};
    for (const MenuItem& item : items) {
        QAction* action = m_fieldMenu->addAction(item.caption);
        action->setObjectName(item.name);
        // Also added to the dialog, so the actions can be found by object name alongside the
        // TastoF actions.
        addAction(action);
        if (item.slot)
            connect(action, &QAction::triggered, this, item.slot);
        else
            connect(action, &QAction::triggered, this, &QDialog::reject);
    }
    connect(m_fieldGrid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fieldMenu->popup(m_fieldGrid->viewport()->mapToGlobal(at)); });
    // A double-click outside the condition column toggles the row's shown flag as F3 does. In the
    // condition column it does nothing.
    connect(m_fieldGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != FieldTableModel::ColumnCondizione)
            definitionKey(Qt::Key_F3);
    });
    // The keys as actions named for scripts: TastoF3 ... TastoF10.
    const std::pair<const char*, int> keys[] = {
        {"TastoF3", Qt::Key_F3}, {"TastoF4", Qt::Key_F4}, {"TastoF5", Qt::Key_F5}, {"TastoF6", Qt::Key_F6},
        {"TastoF7", Qt::Key_F7}, {"TastoF8", Qt::Key_F8}, {"TastoF9", Qt::Key_F9}, {"TastoF10", Qt::Key_F10}};
    for (const auto& [name, key] : keys)
        addAction(keyAction(name, key));

    auto* panel = new QVBoxLayout;
    struct ButtonItem {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const ButtonItem buttons[] = {
        {"ButtonEseguiQuery", "&Esegui Query", [this] { EseguiQuery(); }},
        {"ButtonSelezionaTutto", "&Seleziona Tutto", [this] { SelezionaTutto(true); }},
        {"ButtonDeselezTutto", "&Deselez. Tutto", [this] { SelezionaTutto(false); }},
        {"ButtonAggiungiTabella", "&Aggiungi tabella", [this] { AggiungiTabella(); }},
        {"ButtonEliminaTabella", "E&limina tabella ", [this] { EliminaTabella(); }},
        {"ButtonElabAvanzate", "Elab. a&vanzate", [this] { ElabAvanzate(); }},
        {"ButtonChiudi", "&Chiudi", [this] { reject(); }}};
    for (const ButtonItem& item : buttons) {
        QPushButton* b = button(item.name, item.caption, page);
        connect(b, &QPushButton::clicked, this, item.action);
        panel->addWidget(b);
    }
    for (const char* text :
         {"F3 Selez/Deselez", "F4 ins.parentesi", "F5 ins.nome campo", "F6 ins. range", "F7 ins. formule",
          "F8 Estr.Anni/Mesi", "F9 Editor condiz.", "F10 Ins. valore", "OPERATORI:", "like, IS NULL",
          "<, >, =, <>", "AND, OR, NOT", "+,-,*,/", "FORMATO DATE:", "'gg/mm/aaaa'"})
        panel->addWidget(hint(text, page));
    panel->addStretch();
    layout->addLayout(panel);
    return page;
}

QWidget* TIBLQueryForm::buildResultView() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    struct ButtonItem {
        const char* name;
        const char* caption;
        std::function<void()> action;
        // Marks widgets hidden while the single-record table is shown. showOneRecord toggles them
        // through m_hiddenInOneRecord.
        bool hiddenInOneRecord;
    };
    const ButtonItem buttons[] = {
        {"ButtonNRec", "N.Rec.", [this] { NumeroRecord(); }, false},
        {"ButtonSomma", "So&mma", [this] { Somma(); }, true},
        {"ButtonOrdTot", "&Ord./Tot.", [this] { OrdinaTotali(); }, true},
        {"ButtonGrafico", "&Grafico", [this] { Grafico(); }, true},
        {"ButtonStampa", "&Stampa", [this] { Stampa(); }, false},
        {"ButtonEsporta", "&Esporta", [this] { Esporta(); }, true},
        {"ButtonRitornaQuery", "&Ritorna a Query", [this] { RitornaQuery(); }, true},
        {"ButtonChiudiRisposta", "&Chiudi", [this] { reject(); }, false}};
    for (const ButtonItem& item : buttons) {
        QPushButton* b = button(item.name, item.caption, page);
        connect(b, &QPushButton::clicked, this, item.action);
        bar->addWidget(b);
        if (item.hiddenInOneRecord)
            m_hiddenInOneRecord << b;
    }
    // The font and single-record buttons carry only an icon and a tooltip.
    QPushButton* fontButton = button("ButtonFont", QString(), page);
    fontButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    fontButton->setToolTip("Carattere");
    QPushButton* oneRecord = button("ButtonUnRecord", QString(), page);
    oneRecord->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    oneRecord->setToolTip("Un record");
    bar->addWidget(fontButton);
    bar->addWidget(oneRecord);
    layout->addLayout(bar);
    // The chosen font goes to both the grid and its header, and only when the font dialog is
    // accepted.
    connect(fontButton, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_resultGrid->font(), this);
        if (ok) {
            m_resultGrid->setFont(chosen);
            m_resultGrid->horizontalHeader()->setFont(chosen);
        }
    });
    // Same as F7 on the result page: it toggles the single-record table.
    connect(oneRecord, &QPushButton::clicked, this, [this] { resultKey(Qt::Key_F7); });

    m_resultGrid = new QTableView(page);
    m_resultGrid->setObjectName("GridRisposta");
    m_resultGrid->setModel(m_resultModel);
    m_resultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultGrid->installEventFilter(this);
    // When the dialog's font family is BorlandTE, the grid uses it bold at 9 points.
    if (font().family() == "BorlandTE") {
        QFont grid("BorlandTE", 9);
        grid.setBold(true);
        m_resultGrid->setFont(grid);
    }
    layout->addWidget(m_resultGrid, 1);
    // Two columns, field name and value. showOneRecord fills the rows.
    m_oneRecord = new QTableWidget(0, 2, page);
    m_oneRecord->setObjectName("GridUnRecord");
    m_oneRecord->setHorizontalHeaderLabels({"NomeCampo", "Dato"});
    m_oneRecord->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_oneRecord->installEventFilter(this);
    m_oneRecord->hide();
    layout->addWidget(m_oneRecord, 1);
    auto* hints = new QHBoxLayout;
    for (const char* text : {"F3: elimina campo", "F4: aspetto base", "F5: raggruppa cifre"}) {
        QLabel* l = hint(text, page);
        hints->addWidget(l);
        m_hiddenInOneRecord << l;
    }
    hints->addStretch();
    layout->addLayout(hints);
    return page;
}

bool TIBLQueryForm::resultShown() const {
    return m_views->currentIndex() == kResultPage;
}

// isVisibleTo asks relative to the result page, so the answer depends only on the table's own
// visibility, even while the definition page is current.
bool TIBLQueryForm::oneRecordShown() const {
    return m_oneRecord->isVisibleTo(m_views->widget(kResultPage));
}

// -1 when the field grid has no current cell.
int TIBLQueryForm::currentRow() const {
    return m_fieldGrid->currentIndex().isValid() ? m_fieldGrid->currentIndex().row() : -1;
}

// Puts the current cell in the condition column of the given row.
void TIBLQueryForm::setCurrentRow(int row) {
    m_fieldGrid->setCurrentIndex(m_fieldModel->index(row, FieldTableModel::ColumnCondizione));
}

// The refresh can change the row count, so the old row is clamped. Row 5 with 4 rows left becomes
// 3, row -1 becomes 0, and an empty table gives -1, which leaves no current cell.
void TIBLQueryForm::fieldTableChanged() {
    const int row = currentRow();
    m_fieldModel->refresh();
    setCurrentRow(std::min(std::max(row, 0), m_fieldModel->rowCount() - 1));
}

bool TIBLQueryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Relies on Qt::Key_F3 to Qt::Key_F10 being consecutive values.
        const bool functionKey = key >= Qt::Key_F3 && key <= Qt::Key_F10;
        if (functionKey && watched == m_fieldGrid) {
            definitionKey(key);
            // Consuming the key keeps the view from acting on it. All other events go on to
            // QDialog.
            return true;
        }
        if (functionKey && (watched == m_resultGrid || watched == m_oneRecord)) {
            resultKey(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TIBLQueryForm::definitionKey(int key) {
    const int row = currentRow();
    if (row < 0)
        return;
    // A reference into the field table, read for the row's name and condition before any change is
    // applied.
    FieldRow& r = m_definition.TabIntTmp().at(row);
    const bool locked = m_definition.locked();
    // F9 is checked before isEditable, so it works on any row while the definition is not locked.
    // After the dialog the table is refreshed whether or not the dialog was accepted.
    if (key == Qt::Key_F9) {
        if (locked)
            return;
        TEditCondForm dialog(r.Condizione, this);
        if (dialog.exec() == QDialog::Accepted)
            editing::setCondition(m_definition, row, dialog.condition()); // refused on a row of another kind
        return fieldTableChanged();
    }
    // Every other key needs an editable row.
    if (!m_definition.isEditable(row))
        return;
    const auto type = m_definition.DeterminaTipoCampo(row);
    // A row whose type cannot be determined is handled as text.
    const TypeGroup group = type ? type->group() : TypeGroup::Text;
    // A change can carry a message, a condition, both or neither. The message is shown first, the
    // condition is set if present, and the table is always refreshed.
    auto apply = [this](const ConditionChange& change, int at) {
        if (!change.message.isEmpty())
            m_ui.warning(change.message);
        if (change.condition)
            editing::setCondition(m_definition, at, *change.condition);
        fieldTableChanged();
    };
    switch (key) {
    case Qt::Key_F3:
        if (editing::toggleShown(m_definition, row))
            fieldTableChanged();
        break;
    case Qt::Key_F4:
        // When parentheses reports true, the condition cell opens for editing after the refresh.
        // The refresh happens in both branches.
        if (editing::parentheses(m_definition, row)) {
            fieldTableChanged();
            m_fieldGrid->edit(m_fieldModel->index(row, FieldTableModel::ColumnCondizione));
        } else {
            fieldTableChanged();
        }
        break;
    case Qt::Key_F5:
        editing::appendName(m_definition, row);
        fieldTableChanged();
        break;
    case Qt::Key_F6: {
        TRangeForm dialog(group == TypeGroup::Date, this);
        if (dialog.exec() == QDialog::Accepted)
            apply(editing::rangeCondition(r.Nome, group, dialog.initial(), dialog.final()), row);
        break;
    }
    // Only F7 and F8 are refused silently on a locked definition here; the other keys do not check
    // the lock.
    case Qt::Key_F7: {
        if (locked)
            return;
        TFormuleForm dialog(m_definition.TabIntTmp().columnNames(), r.Nome, this);
        if (dialog.exec() == QDialog::Accepted)
            apply(editing::formulaCondition(dialog.formula(), dialog.resultName()), row);
        break;
    }
    case Qt::Key_F8: {
        if (locked)
            return;
        QStringList dateColumns;
        for (int i = 0; i < m_definition.TabIntTmp().size(); ++i) {
            const FieldRow& candidate = m_definition.TabIntTmp().at(i);
            const auto t = m_definition.DeterminaTipoCampo(i);
            // Offers only rows whose Mostra is Hidden or Shown and whose type is a date.
            if ((candidate.Mostra == mostra::Hidden || candidate.Mostra == mostra::Shown) && t && t->isDate())
                dateColumns << candidate.Nome;
        }
        TRaggMesiForm dialog(dateColumns, this);
        if (dialog.exec() == QDialog::Accepted)
            apply(editing::extractionCondition(dialog.column(), dialog.part(), dialog.resultName()), row);
        break;
    }
    case Qt::Key_F10: {
        TKivIn1Form dialog(group == TypeGroup::Date, this);
        if (dialog.exec() == QDialog::Accepted)
            apply(editing::valueCondition(r.Nome, group, dialog.value()), row);
        break;
    }
    default:
        break;
    }
}

void TIBLQueryForm::SelezionaTutto(bool shown) {
    // showAll reports false when it refuses, and that is shown as the locked warning.
    if (!editing::showAll(m_definition, shown))
        return m_ui.warning(texts::kLocked);
    fieldTableChanged();
}

// The table is refreshed after the dialog whatever its outcome.
void TIBLQueryForm::AggiungiTabella() {
    if (m_definition.locked())
        return m_ui.warning(texts::kLocked);
    TIBAggForm dialog(m_definition, m_request.company, m_ui, this);
    dialog.exec();
    fieldTableChanged();
}

void TIBLQueryForm::EliminaTabella() {
    if (m_definition.locked())
        return m_ui.warning(texts::kLocked);
    TEliminaForm dialog(m_definition, m_ui, this);
    dialog.exec();
    fieldTableChanged();
}

// No lock check here. Each changed signal refreshes the field grid while the dialog is open, and
// the grid is refreshed once more after it closes.
void TIBLQueryForm::ElabAvanzate() {
    TElabAvanForm dialog(m_definition, m_request.company, m_ui, this);
    connect(&dialog, &TElabAvanForm::changed, this, &TIBLQueryForm::fieldTableChanged);
    dialog.exec();
    fieldTableChanged();
}

// Nothing changes when the dialog is cancelled. A warning from the placement is shown, but the
// table is still refreshed.
void TIBLQueryForm::InserisciSomma() {
    TCalcSommaForm dialog(editing::summableColumns(m_definition), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const editing::SumPlacement placement =
        editing::insertGroupedSum(m_definition, dialog.column(), dialog.title());
    if (!placement.warning.isEmpty())
        m_ui.warning(placement.warning);
    fieldTableChanged();
}

// The SQL text is shown in TIBFQuerForm, and the copied notice appears only when that dialog is
// accepted.
void TIBLQueryForm::CopiaSql() {
    const ClipboardText text = sqlForClipboard(m_definition);
    if (text.failure)
        return m_ui.warning(*text.failure);
    TIBFQuerForm support(text.text, this);
    if (support.exec() == QDialog::Accepted)
        m_ui.information(texts::kSqlCopied);
}

// On failure the form stays on the definition page. Otherwise m_codes is resized to the new column
// count before the result page shows, so the per-column codes line up with the result's columns.
void TIBLQueryForm::EseguiQuery() {
    const int row = currentRow();
    if (const auto failure = EseguiInterrogazione(m_definition, *m_result))
        return m_ui.warning(*failure);
    m_codes.resize(m_result->columnCount());
    SettaFormRisposta();
    setCurrentRow(row);
}

// The field grid's context menu is disabled while the result shows; RitornaQuery turns it back on.
void TIBLQueryForm::SettaFormRisposta() {
    m_fieldGrid->setContextMenuPolicy(Qt::NoContextMenu);
    m_views->setCurrentIndex(kResultPage);
    showOneRecord(false);
    applyResultLayout();
    m_resultGrid->setFocus();
}

// Unhides every column and moves each logical column back to its own visual position, undoing F3
// hides and dragged columns. Going in ascending order, each move leaves the earlier columns in
// place.
void TIBLQueryForm::applyResultLayout() {
    QHeaderView* header = m_resultGrid->horizontalHeader();
    for (int c = 0; c < m_result->columnCount(); ++c) {
        m_resultGrid->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), c);
    }
    m_resultGrid->resizeColumnsToContents();
}

void TIBLQueryForm::RitornaQuery() {
    showOneRecord(false);
    m_views->setCurrentIndex(kDefinitionPage);
    m_fieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    fitConditionColumn();
    m_fieldGrid->setFocus();
}

void TIBLQueryForm::fitConditionColumn() {
    // (grid width - 230) / 8 characters, plus one, as wide as the grid allows.
    const int characters = int(std::lround(double(m_fieldGrid->width() - 230) / 8.0)) + 1;
    m_fieldGrid->setColumnWidth(FieldTableModel::ColumnCondizione,
                                std::max(8, characters) * m_fieldGrid->fontMetrics().averageCharWidth());
}

void TIBLQueryForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the condition column fitted to the grid's new width.
    fitConditionColumn();
}

void TIBLQueryForm::resultKey(int key) {
    // -1 when the result grid has no current cell.
    const int column = m_resultGrid->currentIndex().isValid() ? m_resultGrid->currentIndex().column() : -1;
    switch (key) {
    case Qt::Key_F3: {
        if (column < 0)
            return;
        int visible = 0;
        for (int c = 0; c < m_result->columnCount(); ++c)
            visible += m_resultGrid->isColumnHidden(c) ? 0 : 1;
        // The last visible column is never hidden.
        if (visible > 1)
            m_resultGrid->setColumnHidden(column, true);
        break;
    }
    case Qt::Key_F4:
        try {
            // The layout is reset even when reopening fails and the server error is shown.
            m_result->reopen();
        } catch (const firebird::Error& e) {
            m_ui.error(italianServerError(e));
        }
        applyResultLayout();
        break;
    case Qt::Key_F5:
        if (column >= 0) {
            // Changes the digit grouping of the current column, and refreshValues redraws the
            // values with it.
            m_codes.cycleGrouping(column);
            m_resultModel->refreshValues();
        }
        break;
    case Qt::Key_F7:
        showOneRecord(!oneRecordShown());
        break;
    // F6 and F8–F10 do nothing on this page.
    default:
        break;
    }
}

void TIBLQueryForm::showOneRecord(bool shown) {
    if (shown) {
        // Uses the result grid's current row, or row 0 when none is current.
        const int row = std::max(0, m_resultGrid->currentIndex().row());
        m_oneRecord->setRowCount(0);
        QHeaderView* header = m_resultGrid->horizontalHeader();
        // Walks the columns in their visual order and skips hidden columns. When the row is past
        // the model's rows, every column is skipped and the table stays empty.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int c = header->logicalIndex(visual);
            if (m_resultGrid->isColumnHidden(c) || row >= m_resultModel->rowCount())
                continue;
            const ColumnType type = m_result->columnType(c);
            const QVariant value = m_result->value(row, c);
            QStringList lines;
            if (type.isLongText()) {
                // Split at blanks into lines of at most 100 characters.
                QString line;
                for (const QString& word : value.toString().simplified().split(' ', Qt::SkipEmptyParts)) {
                    // A line of 95 characters plus a 6-character word would reach 95+1+6 = 102, so
                    // the line is closed first. A word longer than 100 characters stays whole on a
                    // line of its own, and an empty text still gives one empty line.
                    if (!line.isEmpty() && line.size() + 1 + word.size() > 100) {
                        lines << line;
                        line.clear();
                    }
                    line += (line.isEmpty() ? "" : " ") + word;
                }
                lines << line;
            } else {
                // Other types use the column's grouping, with line breaks turned into blanks, cut
                // to 100 characters.
                QString text = displayText(value, type, m_codes.grouping(c));
                text.replace('\r', ' ').replace('\n', ' ');
                lines << text.left(100);
            }
            for (const QString& line : lines) {
                const int at = m_oneRecord->rowCount();
                m_oneRecord->insertRow(at);
                // Every line of a value gets its own row, each repeating the column name cut to 40
                // characters.
                m_oneRecord->setItem(at, 0, new QTableWidgetItem(m_result->columnName(c).left(40)));
                m_oneRecord->setItem(at, 1, new QTableWidgetItem(line));
            }
        }
        // Same formula as fitConditionColumn with 270 in place of 230: a width of 910 gives
        // (910-270)/8 = 80, plus one, 81 characters.
        m_oneRecord->setColumnWidth(1, (int(std::lround(double(m_oneRecord->width() - 270) / 8.0)) + 1) *
                                           m_oneRecord->fontMetrics().averageCharWidth());
    }
    m_resultGrid->setVisible(!shown);
    m_oneRecord->setVisible(shown);
    for (QWidget* w : m_hiddenInOneRecord)
        w->setVisible(!shown);
}

void TIBLQueryForm::NumeroRecord() {
    try {
        const qint64 rows = m_result->count();
        // Counting can raise a server error. The count is formatted in Italian, so 12345 is shown
        // as "12.345".
        m_ui.information(texts::kRecordCount + QLocale(QLocale::Italian).toString(rows));
    } catch (const firebird::Error& e) {
        m_ui.error(italianServerError(e));
    }
}

void TIBLQueryForm::Somma() {
    TSommaForm dialog(*m_result, m_ui, this);
    dialog.exec();
}

void TIBLQueryForm::OrdinaTotali() {
    TOrdETotForm dialog(*m_result, m_codes, m_ui, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The codes change before the result is reordered.
    m_codes.applyOrdering(dialog.key(), dialog.descending(), dialog.totals());
    // The grid keeps its columns' widths, visibility and order across the reopening.
    QHeaderView* header = m_resultGrid->horizontalHeader();
    // Saved per logical column before setOrdering reopens the result.
    QList<int> widths, order;
    QList<bool> hidden;
    for (int c = 0; c < m_result->columnCount(); ++c) {
        widths << m_resultGrid->columnWidth(c);
        hidden << m_resultGrid->isColumnHidden(c);
        order << header->visualIndex(c);
    }
    try {
        m_result->setOrdering(m_codes.orderByLines());
    } catch (const firebird::Error& e) {
        // After a server error the result is closed and the saved layout is not restored.
        m_result->close();
        return m_ui.error(italianServerError(e));
    }
    // Bounded by both counts in case the reordered result has a different number of columns.
    for (int c = 0; c < m_result->columnCount() && c < widths.size(); ++c) {
        m_resultGrid->setColumnWidth(c, widths[c]);
        m_resultGrid->setColumnHidden(c, hidden[c]);
        header->moveSection(header->visualIndex(c), order[c]);
    }
}

QString TIBLQueryForm::archiveFolder() const {
    // The archive path names the archive's file or its folder.
    const QString native = text::nativePath(m_request.archivePath);
    const QFileInfo info(native);
    // A folder, or a path ending in a backslash, is returned as given. Otherwise the folder
    // containing the named file is returned in host form.
    if (info.isDir() || m_request.archivePath.endsWith('\\'))
        return m_request.archivePath;
    return text::hostPath(info.absolutePath());
}

void TIBLQueryForm::Grafico() {
    // Modal, with this dialog's font.
    TGraficoForm dialog(*m_result, m_request.company, m_request.binDir, archiveFolder(), m_ui, this);
    dialog.setFont(font());
    dialog.exec();
}

void TIBLQueryForm::Stampa() {
    ResultRows rows(*m_result);
    std::vector<grid::GridPrintColumn> columns;
    // Only visible columns are printed, in logical order rather than the grid's visual order, each
    // with its grid width.
    for (int c = 0; c < m_result->columnCount(); ++c)
        if (!m_resultGrid->isColumnHidden(c))
            columns.push_back(
                {m_result->columnName(c), m_result->columnName(c), m_resultGrid->columnWidth(c)});
    // The print library object lives until the end of this statement. ResultRows fetches the whole
    // result when asked for the row count.
    const print::PrintResult printed =
        printResult(*print::createPrintLibrary(), rows, columns, windowTitle());
    // Only NotAvailable and Failed produce a message; any other outcome passes silently.
    if (printed.outcome == print::PrintOutcome::NotAvailable)
        m_ui.warning(printed.message);
    else if (printed.outcome == print::PrintOutcome::Failed)
        m_ui.error("Errore nell'accesso alla DLL VrCb:\r" + printed.message);
}

void TIBLQueryForm::Esporta() {
    TQIBEspForm dialog(m_request.company, m_definition.mainTable(), m_settings, m_ui, this);
    dialog.setFont(font());
    // Nothing is exported when the dialog is cancelled or gives no request.
    if (dialog.exec() != QDialog::Accepted || !dialog.request())
        return;
    ExportAction action(m_session.attachment(), *m_result, m_codes, m_ui);
    // The sheet is named after the definition's main table, and the export runs without a progress
    // display.
    action.setSheetName(m_definition.mainTable());
    ui::NoProgress progress;
    action.run(*dialog.request(), progress);
}

} // namespace brivalo::query_tool
