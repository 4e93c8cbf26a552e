/*
 * Builds the three result-view dialogs. TOrdETotForm stores each column's result index in its list
 * items under kColumnRole. On double-click it moves items between paired lists (available and key,
 * numeric and totals). key(), descending() and totals() read the choices back from those lists.
 * TSommaForm lists the numeric columns, maps combo positions to result columns through
 * m_columnIndexes, and shows either a formatted sum or the server's error in Italian. TIBFQuerForm
 * shows a text and copies it to the clipboard on Ok.
 */
#include "query_tool/ResultDialogs.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ServerErrorText.h"
#include "query_tool/ValueFormatting.h"
#include "query_tool/ViewCodes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {
namespace {

// Items are matched by this stored result index, never by their displayed text.
constexpr int kColumnRole = Qt::UserRole + 1;

QListWidget* columnList(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

void addColumn(QListWidget* list, const QueryResult& result, int column) {
    auto* item = new QListWidgetItem(result.columnName(column), list);
    item->setData(kColumnRole, column);
}

// Linear scan. Returns null when the column is not in the list, which callers use to ignore a
// double-click that no longer applies.
QListWidgetItem* itemOf(QListWidget* list, int column) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kColumnRole).toInt() == column)
            return list->item(i);
    return nullptr;
}

// Indices come back in list order. For the key list this is the key order, because moved items are
// always appended at the end.
QList<int> columnsOf(const QListWidget* list) {
    QList<int> columns;
    for (int i = 0; i < list->count(); ++i)
        columns << list->item(i)->data(kColumnRole).toInt();
    return columns;
}

} // namespace

TOrdETotForm::TOrdETotForm(const QueryResult& result, const ViewCodes& codes, ui::UserInterface& ui,
                           QWidget* parent)
    : QDialog(parent), m_ui(ui) {
    setObjectName("TOrdETotForm");
    setWindowTitle("Ordinamento e Totali");
    auto* layout = new QVBoxLayout(this);
    auto* keyBox = new QGroupBox("Chiave di ordinamento:", this);
    auto* keyLayout = new QGridLayout(keyBox);
    m_available = columnList("ListaCampiDisponibili", keyBox);
    m_key = columnList("ListaChiave", keyBox);
    keyLayout->addWidget(new QLabel("Campi disponibili:", keyBox), 0, 0);
    keyLayout->addWidget(new QLabel("Chiave:", keyBox), 0, 1);
    keyLayout->addWidget(m_available, 1, 0);
    keyLayout->addWidget(m_key, 1, 1);
    layout->addWidget(keyBox);
    auto* orderBox = new QGroupBox("Criterio di ordinamento:", this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    m_ascending = new QRadioButton("Crescente", orderBox);
    m_ascending->setObjectName("RadioCrescente");
    m_descending = new QRadioButton("Decrescente", orderBox);
    m_descending->setObjectName("RadioDecrescente");
    orderLayout->addWidget(m_ascending);
    orderLayout->addWidget(m_descending);
    layout->addWidget(orderBox);
    auto* totalsBox = new QGroupBox("Campi con totali alla fine:", this);
    auto* totalsLayout = new QGridLayout(totalsBox);
    m_numeric = columnList("ListaCampiNumerici", totalsBox);
    m_totals = columnList("ListaCampiTotali", totalsBox);
    totalsLayout->addWidget(new QLabel("Campi numerici:", totalsBox), 0, 0);
    totalsLayout->addWidget(new QLabel("Campi con totali:", totalsBox), 0, 1);
    totalsLayout->addWidget(m_numeric, 1, 0);
    totalsLayout->addWidget(m_totals, 1, 1);
    layout->addWidget(totalsBox);
    auto* buttons = new QHBoxLayout;
    QPushButton* update = button("ButtonAggiorna", "&Aggiorna", this);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    buttons->addWidget(update);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Existing key columns go first, in the order codes gives them, so the dialog reopens with the
    // same key order.
    for (int column : codes.keyColumns())
        addColumn(m_key, result, column);
    // A column is offered for the key only when it is not already in the key and is not long text.
    // Numeric columns also go to the totals or numeric list, so a single column can appear in both
    // groups.
    for (int column = 0; column < result.columnCount(); ++column) {
        const ColumnType type = result.columnType(column);
        if (codes.keyPosition(column) == 0 && !type.isLongText())
            addColumn(m_available, result, column);
        if (type.isNumeric())
            addColumn(codes.total(column) ? m_totals : m_numeric, result, column);
    }
    (codes.anyDescending() ? m_descending : m_ascending)->setChecked(true);

    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveToKey(item->data(kColumnRole).toInt()); });
    connect(m_key, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { moveOutOfKey(item->data(kColumnRole).toInt()); });
    connect(m_numeric, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { toggleTotal(item->data(kColumnRole).toInt()); });
    connect(m_totals, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { toggleTotal(item->data(kColumnRole).toInt()); });
    // Aggiorna closes with Accepted and Chiudi with Rejected, which lets the caller tell whether
    // to apply the choices.
    connect(update, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TOrdETotForm::moveItem(QListWidget* from, QListWidget* to, QListWidgetItem* item) {
    // takeItem detaches the item without deleting it. addItem then gives it to the target list, at
    // the end.
    to->addItem(from->takeItem(from->row(item)));
}

void TOrdETotForm::moveToKey(int column) {
    QListWidgetItem* item = itemOf(m_available, column);
    if (!item)
        return;
    // When the key already holds kMaxKeyColumns items, the move is refused with a warning and the
    // item stays where it was.
    if (m_key->count() >= ViewCodes::kMaxKeyColumns)
        return m_ui.warning(texts::kTooManyKeys);
    moveItem(m_available, m_key, item);
}

void TOrdETotForm::moveOutOfKey(int column) {
    if (QListWidgetItem* item = itemOf(m_key, column))
        moveItem(m_key, m_available, item);
}

// A column in either totals list flips to the other one. A column in neither list, such as a
// non-numeric one, changes nothing.
void TOrdETotForm::toggleTotal(int column) {
    if (QListWidgetItem* item = itemOf(m_numeric, column))
        moveItem(m_numeric, m_totals, item);
    else if (QListWidgetItem* total = itemOf(m_totals, column))
        moveItem(m_totals, m_numeric, total);
}

QList<int> TOrdETotForm::key() const {
    return columnsOf(m_key);
}

bool TOrdETotForm::descending() const {
    return m_descending->isChecked();
}

QSet<int> TOrdETotForm::totals() const {
    const QList<int> list = columnsOf(m_totals);
    // Turning the list into a set drops its order.
    return {list.begin(), list.end()};
}

TSommaForm::TSommaForm(QueryResult& result, ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_result(result), m_ui(ui) {
    setObjectName("TSommaForm");
    setWindowTitle("Calcolo somma");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label("Selezionare il campo da sommare:", this));
    m_columns = new QComboBox(this);
    m_columns->setObjectName("ComboCampoDaSommare");
    // Only numeric columns are offered. Entry i of the combo corresponds to m_columnIndexes[i].
    for (int column = 0; column < result.columnCount(); ++column)
        if (result.columnType(column).isNumeric()) {
            m_columns->addItem(result.columnName(column));
            m_columnIndexes << column;
        }
    layout->addWidget(m_columns);
    auto* buttons = new QHBoxLayout;
    QPushButton* calculate = button("ButtonCalcolaSomma", "&Calcola somma", this);
    QPushButton* ok = button("ButtonOK", "OK", this);
    buttons->addWidget(calculate);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog stays open after a calculation, so several columns can be summed in turn.
    connect(calculate, &QPushButton::clicked, this, [this] { m_ui.plain(calcolaSomma()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TSommaForm::calcolaSomma() {
    const int at = m_columns->currentIndex();
    // An empty combo, with no numeric columns, gives index -1 and therefore an empty text.
    if (at < 0)
        return {};
    try {
        return groupedNumber(m_result.sum(m_columnIndexes.at(at)), 2);
    } catch (const firebird::Error& e) {
        return italianServerError(e);
    }
}

TIBFQuerForm::TIBFQuerForm(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName("TIBFQuerForm");
    setWindowTitle(texts::kSupportCaption);
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("Memo1");
    m_memo->setPlainText(text);
    layout->addWidget(m_memo);
    QPushButton* ok = button("ButtonOk", "Ok", this);
    layout->addWidget(ok);
    // The memo is editable, so the clipboard receives the text as edited rather than the text
    // passed in.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_memo->selectAll();
        QApplication::clipboard()->setText(m_memo->toPlainText());
        accept();
    });
}

} // namespace brivalo::query_tool
