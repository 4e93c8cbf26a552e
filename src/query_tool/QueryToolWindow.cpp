/*
 * Opens the query tool. The request gets its settings fallbacks, a QuerySession is built from it,
 * and TIBLQueryForm runs modally on that session. The session lives only until the function
 * returns. If building the session throws firebird::Error, kOpenFailed is shown and nothing opens.
 * connectQueryTool installs this path as a grid engine's query handler.
 */
#include "query_tool/QueryToolWindow.h"

#include "environment/TTabXForm.h"
#include "grid/TKVRGrid.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/QuerySession.h"
#include "query_tool/QueryToolOpening.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/TIBLQueryForm.h"

#include <QPointer>

namespace brivalo::query_tool {

void openQueryTool(QWidget* parent, const QueryToolRequest& request, ui::UserInterface& ui) {
    const QueryToolRequest resolved = withSettingsFallbacks(request);
    std::unique_ptr<QuerySession> session;
    try {
        session = std::make_unique<QuerySession>(resolved);
    } catch (const firebird::Error&) {
        ui.error(texts::kOpenFailed);
        return;
    }
    TIBLQueryForm form(*session, resolved, ui, parent);
    form.exec();
}

void openQueryTool(QWidget* parent, environment::TTabXForm& environment, const QString& table) {
    openQueryTool(parent, requestFromEnvironment(environment, table), environment.ui());
}

void connectQueryTool(grid::TKVRGrid& grid, environment::TTabXForm& environment) {
    QPointer<grid::TKVRGrid> guarded(&grid);
    // The grid is held through QPointer, so a handler called after the grid is gone does nothing.
    // The environment is captured by reference and must outlive the handler.
    grid.engine().setQueryToolHandler([guarded, &environment] {
        if (guarded)
            openQueryTool(guarded->window(), environment, guarded->engine().queryToolTable());
    });
}

} // namespace brivalo::query_tool
