#pragma once
// The data grid of every window (TKVRGrid): a table view over the grid's own model, with
// the behaviour of GridEngine. What the user does here becomes an engine call:
//  - a double click on a column title sorts on it (Ctrl held: on several columns);
//  - F5 opens the search on the current column (TRKVRGridForm), F6 cancels the search,
//    F8 opens the query tool, F9 halves the current column; Ctrl+End reads to the last row;
//  - the popup menu offers the same and "Personalizza Griglia" (TPKVRGridForm) and "Stampa"
//    (TStKVRGridForm, printing through the print library);
//  - moving and resizing columns changes the layout, saved when the window closes.
// The menu's entries are actions named for scripts (MenuRicercaCampoCorrente, MenuAnnullaRicerca,
// MenuQuery, MenuDimezzaLarghezzaColonna, MenuPersonalizzaGriglia, MenuStampa). The grid is read-only. Its
// layout is saved at close through the window's WindowSession (a close action registered when the grid is
// first shown), or by watching the window's close when it has no session.

#include "grid/GridEngine.h"
#include "grid/GridModel.h"
#include "grid/TPKVRGridForm.h"
#include "grid/TRKVRGridForm.h"
#include "grid/TStKVRGridForm.h"

#include <QKeySequence>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QMenu;
class QAction;

namespace brivalo::ui {
class QtUserInterface;
}
namespace brivalo::forms {
class WindowSession;
}
namespace brivalo::print {
class PrintLibrary;
}

namespace brivalo::grid {

class TKVRGrid : public QTableView {
    Q_OBJECT
public:
    explicit TKVRGrid(QWidget* parent = nullptr);
    ~TKVRGrid() override;

    GridEngine& engine() { return m_engine; }
    const GridEngine& engine() const { return m_engine; }
    GridModel& gridModel() { return *m_model; }
    /// Messages go to this interface (the window's) instead of the grid's own.
    void setUserInterface(ui::UserInterface& ui) { m_engine.setUserInterface(ui); }

    /// Binds the data set (SorgenteDati): the grid orders it before it opens and lays it out after.
    void setSorgenteDati(GridDataSet* dataSet);
    GridDataSet* SorgenteDati() const { return m_engine.SorgenteDati(); }
    void saveLayout() { m_engine.saveLayout(); }
    void loadLayout() { m_engine.loadLayout(); }
    /// Saves the layout when the session's window closes (before its position is saved).
    void saveLayoutOnClose(forms::WindowSession& session);

    /// The grid's popup menu, in the order of its items.
    QMenu* popupMenu();
    /// Column of the current cell (as the user sees it), -1 when none.
    int currentColumn() const;
    /// The search dialog while it is open (tests and the host drive it).
    TRKVRGridForm* searchDialog() const { return m_searchDialog; }
    /// The print dialog and the layout dialog while they are open.
    TStKVRGridForm* printDialog() const { return m_printDialog; }
    TPKVRGridForm* layoutDialog() const { return m_layoutDialog; }

    using PrintLibraryFactory = std::function<std::unique_ptr<print::PrintLibrary>()>;
    /// The print library of "Stampa": the print module loaded by name, unless another is given (tests).
    void setPrintLibraryFactory(PrintLibraryFactory factory) { m_printLibraryFactory = std::move(factory); }

    /// "Ricerca su campo Corrente" (F5); returns when the dialog closes.
    void searchCurrentColumn();
    void cancelSearch() { m_engine.cancelSearch(); }
    void halveCurrentColumn();
    /// Reads every row and goes to the last one.
    void goToLastRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* newAction(const char* name, const QString& caption, QKeySequence key);
    void createActions();
    void buildMenu();
    void updateMenu();
    void applyColumns();
    void headerDoubleClicked(int section);
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void sectionResized(int logical, int oldSize, int newSize);
    void selectColumn(int column);
    void applySelectedRecordColour();
    /// "Stampa": the print dialog over a print job of the request (the grid's default print handler).
    void openPrintDialog(const GridPrintRequest& request);
    /// "Personalizza Griglia": the layout dialog (the grid's default layout dialog handler).
    void openLayoutDialog();
    /// "Aspetto Base" of the layout dialog: the warning, then the reset.
    void resetToDesignLayout(TPKVRGridForm& dialog);

    std::unique_ptr<ui::QtUserInterface> m_ownUi;
    GridEngine m_engine;
    GridModel* m_model;
    QMenu* m_menu = nullptr;
    QAction* m_search = nullptr;
    QAction* m_cancel = nullptr;
    QAction* m_keySearch = nullptr;
    QAction* m_query = nullptr;
    QAction* m_halve = nullptr;
    QAction* m_customize = nullptr;
    QAction* m_print = nullptr;
    QPointer<TRKVRGridForm> m_searchDialog;
    QPointer<TStKVRGridForm> m_printDialog;
    QPointer<TPKVRGridForm> m_layoutDialog;
    PrintLibraryFactory m_printLibraryFactory;
    Qt::KeyboardModifiers m_titleClickModifiers;
    bool m_applying = false;
    bool m_closeHooked = false;
};

} // namespace brivalo::grid
