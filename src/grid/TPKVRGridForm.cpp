/*
 * Builds the modal layout dialog around a LayoutEditor holding the layout rows of the given table
 * and key. The table widget mirrors those rows. Edits flow from itemChanged and the colour buttons
 * into the editor, and back into the cells only through loadList and showColour. m_filling marks
 * the dialog's own writes to cells so they are not taken as user edits. Chiudi, Escape and the
 * window's close all commit through save, and database read or write failures are shown to the
 * user as messages.
 */
#include "grid/TPKVRGridForm.h"

#include "grid/GridSettings.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/ui/UserInterface.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brivalo::grid {
namespace {

constexpr const char* kLayoutReadFailed = "Impossibile leggere l'aspetto della griglia.";
constexpr const char* kLayoutWriteFailed = "Impossibile salvare l'aspetto della griglia.";

// Used for the field-name and colour cells, which the user must not type into; the colour changes
// only through the buttons.
QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TPKVRGridForm::TPKVRGridForm(firebird::Attachment& database, const QString& layoutTable, const LayoutKey& key,
                             ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_editor(database, layoutTable, key), m_ui(ui) {
    setObjectName("TPKVRGridForm");
    setModal(true);
    resize(697, 416);
    // Centred on the primary screen using the size set just above; with no screen the dialog keeps
    // its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName("GridAspetto");
    m_list->setHorizontalHeaderLabels({"NomeCampo", "NomeColonna", "ColoreColonna", "Visibile"});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The connection exists before loadList fills the cells, so loadList relies on m_filling to
    // keep its own writes out of the editor.
    connect(m_list, &QTableWidget::itemChanged, this, &TPKVRGridForm::itemChanged);

    auto button = [this](const char* name, const QString& caption, void (TPKVRGridForm::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With autoDefault off, Enter in the dialog presses none of these buttons, Chiudi
        // included.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        button("ButtonCambiaColore", "Cambia Colore", &TPKVRGridForm::ButtonCambiaColoreClick));
    buttons->addWidget(
        button("ButtonColoreDefault", "Colore Default", &TPKVRGridForm::ButtonColoreDefaultClick));
    buttons->addWidget(button("ButtonAspettoBase", "Aspetto Base", &TPKVRGridForm::ButtonAspettoBaseClick));
    buttons->addStretch();
    buttons->addWidget(button("ButtonChiudi", "Ch&iudi", &TPKVRGridForm::ButtonChiudiClick));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    loadList();
}

void TPKVRGridForm::loadList() {
    try {
        m_editor.load();
    } catch (const firebird::Error& e) {
        // A read failure is shown, and the list is then filled from whatever rows the editor
        // holds.
        m_ui.error(QString(kLayoutReadFailed) + "\n" + e.userMessage());
    }
    m_filling = true;
    // Dropping to zero rows first discards every old item, so a reload after a reset starts from
    // fresh cells.
    m_list->setRowCount(0);
    const std::vector<LayoutRow>& rows = m_editor.rows();
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LayoutRow& row = rows[size_t(r)];
        m_list->setItem(r, NomeCampo, readOnlyItem(row.nomeCampo));
        m_list->setItem(r, NomeColonna, new QTableWidgetItem(row.nomeColonna));
        // The colour cell starts empty; showColour sets its text and background from the stored
        // value.
        m_list->setItem(r, ColoreColonna, readOnlyItem({}));
        m_list->setItem(r, Visibile, new QTableWidgetItem(QString::number(row.visibile)));
        showColour(r);
    }
    m_filling = false;
    if (!rows.empty())
        m_list->setCurrentCell(0, NomeColonna);
}

void TPKVRGridForm::showColour(int row) {
    // A stored value of 0 shows as an empty cell. The background is the colour colourFromWindows
    // returns, or the palette's base brush when that colour is invalid.
    const qint64 value = m_editor.rows()[size_t(row)].coloreColonna;
    const QColor colour = colourFromWindows(value);
    QTableWidgetItem* item = m_list->item(row, ColoreColonna);
    // The previous flag is saved and restored because showColour also runs inside loadList, where
    // m_filling is already true and must stay so.
    const bool filling = m_filling;
    m_filling = true;
    item->setText(value == 0 ? QString() : QString::number(value));
    item->setBackground(colour.isValid() ? QBrush(colour) : palette().brush(QPalette::Base));
    m_filling = filling;
}

void TPKVRGridForm::itemChanged(QTableWidgetItem* item) {
    if (m_filling)
        return;
    const int row = item->row();
    if (item->column() == NomeColonna) {
        // Title edits go to the editor exactly as typed, with no check.
        m_editor.setTitle(row, item->text());
    } else if (item->column() == Visibile) {
        const QString text = item->text().trimmed();
        // Only "0" or "1" after trimming is accepted, so " 1 " makes the column visible, while "2"
        // or "yes" brings back the stored number.
        if (text == "0" || text == "1") {
            m_editor.setVisible(row, text == "1");
        } else {
            m_filling = true; // only 1 or 0: anything else goes back to the value it had
            item->setText(QString::number(m_editor.rows()[size_t(row)].visibile));
            m_filling = false;
        }
    }
}

void TPKVRGridForm::ButtonCambiaColoreClick() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    QColorDialog dialog(this);
    dialog.setObjectName("ColorDialog1");
    // The Qt dialog, not the native one, is a child widget with an object name, so it can be found
    // like the form's other widgets.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QColor current = colourFromWindows(m_editor.rows()[size_t(row)].coloreColonna);
    if (current.isValid())
        dialog.setCurrentColor(current);
    // Cancelling the colour dialog changes neither the editor nor the cell.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_editor.setColour(row, colourToWindows(dialog.currentColor()));
    showColour(row);
}

void TPKVRGridForm::ButtonColoreDefaultClick() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // Zero is the value shown as an empty cell, the column's default colour.
    m_editor.setColour(row, 0);
    showColour(row);
}

void TPKVRGridForm::discardEdits() {
    m_editor.discard();
}

void TPKVRGridForm::ButtonAspettoBaseClick() {
    // With no handler wired, the button does nothing.
    if (m_aspettoBase)
        m_aspettoBase();
}

bool TPKVRGridForm::save() {
    // save is reached from several close paths; after one successful commit, later calls return
    // true without writing again.
    if (m_saved)
        return true;
    if (QWidget* editor = m_list->focusWidget(); editor && editor != m_list)
        m_list->setFocus(); // a cell still being typed in is taken first
    try {
        m_editor.commit();
    } catch (const firebird::Error& e) {
        m_ui.error(QString(kLayoutWriteFailed) + "\n" + e.userMessage());
        // A failed commit leaves m_saved false, so a later close tries again.
        return false;
    }
    m_saved = true;
    return true;
}

void TPKVRGridForm::ButtonChiudiClick() {
    // Chiudi closes only after a successful save, unlike Escape and the window's close, which
    // close either way.
    if (save())
        accept();
}

// Escape and the window's own close save the edits too; a failure is told and the
// dialog closes all the same, so the user is never kept in it.
void TPKVRGridForm::reject() {
    save();
    QDialog::reject();
}

void TPKVRGridForm::closeEvent(QCloseEvent* event) {
    save();
    QDialog::closeEvent(event);
}

} // namespace brivalo::grid
