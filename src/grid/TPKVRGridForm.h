#pragma once
// The layout dialog of a grid (TPKVRGridForm, "Personalizza Griglia"): the grid's stored
// layout rows, one per column, whose title ("NomeColonna") and visibility ("Visibile",
// 1 or 0) are edited in place; "Cambia Colore" chooses the column's colour, "Colore
// Default" gives it back the grid's colour, "Aspetto Base" runs the reset the grid wires
// to it, "Ch&iudi" saves the edits and closes (Escape and closing the window save them too). Rows
// are never added or removed here.

#include "grid/LayoutEditor.h"

#include <QDialog>
#include <functional>

class QTableWidget;
class QTableWidgetItem;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::grid {

class TPKVRGridForm : public QDialog {
    Q_OBJECT
public:
    enum Column { NomeCampo, NomeColonna, ColoreColonna, Visibile };

    TPKVRGridForm(firebird::Attachment& database, const QString& layoutTable, const LayoutKey& key,
                  ui::UserInterface& ui, QWidget* parent = nullptr);

    LayoutEditor& editor() { return m_editor; }
    QTableWidget* list() const { return m_list; }
    /// "Aspetto Base" runs this (the grid's reset).
    void setAspettoBaseHandler(std::function<void()> handler) { m_aspettoBase = std::move(handler); }

    /// Loading the list (also after a reset): the stored rows, unsaved edits dropped.
    void loadList();
    /// Drops the unsaved edits (before a reset).
    void discardEdits();
    void ButtonCambiaColoreClick();
    void ButtonColoreDefaultClick();
    void ButtonAspettoBaseClick();
    void ButtonChiudiClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void itemChanged(QTableWidgetItem* item);
    void showColour(int row);
    bool save();

    LayoutEditor m_editor;
    ui::UserInterface& m_ui;
    QTableWidget* m_list = nullptr;
    std::function<void()> m_aspettoBase;
    bool m_filling = false;
    bool m_saved = false;
};

} // namespace brivalo::grid
