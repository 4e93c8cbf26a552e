#pragma once
// A window holding a grid over an archive query of the grid test archive, set up as the
// browse windows set theirs up (project 105, user 1, a small table), for widget tests.

#include "GridArchive.h"
#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace brivalo::testing {

struct GridWindow {
    GridWindow(GridArchive& archive, ui::UserInterface& ui, const QStringList& sql, const QString& table,
               int situation = 1)
        : window(std::make_unique<QWidget>()), grid(new grid::TKVRGrid(window.get())),
          query(std::make_unique<grid::ArchiveQuery>(archive.windowTransaction())) {
        window->resize(900, 600);
        grid->resize(880, 580);
        grid->setUserInterface(ui);
        grid::GridEngine& engine = grid->engine();
        engine.setCodiceProgetto(105);
        engine.setSituazione(situation);
        engine.setUtente(1);
        engine.setNomeTabella(table);
        engine.setTabellaPiccola(true);
        grid->setSorgenteDati(query.get());
        query->setSql(sql);
        engine.setSQLIniziale(query->sql());
    }

    /// Opens the query and shows the window.
    void open() {
        query->open();
        window->show();
    }

    int column(const QString& field) const { return grid->engine().columns().indexOfField(field); }

    std::unique_ptr<QWidget> window;
    grid::TKVRGrid* grid;
    std::unique_ptr<grid::ArchiveQuery> query;
};

/// A test of a grid widget: the archive, the messages shown, and the window once opened.
class GridWidgetTest : public ::testing::Test {
protected:
    /// Opens the window over the SQL (a query of `table`), as `grid`, `query` and `window`.
    GridWindow& showGrid(const QStringList& sql, const QString& table, int situation = 1) {
        view = std::make_unique<GridWindow>(archive, ui, sql, table, situation);
        grid = view->grid;
        query = view->query.get();
        window = view->window.get();
        return *view;
    }
    int column(const QString& field) const { return grid->engine().columns().indexOfField(field); }

    GridArchive archive;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<GridWindow> view;
    QWidget* window = nullptr;
    grid::TKVRGrid* grid = nullptr;
    grid::ArchiveQuery* query = nullptr;
};

} // namespace brivalo::testing
