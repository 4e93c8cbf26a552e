#pragma once
// Opening the query tool from a window: its own session on the archive (a connection and a
// read-only transaction), TIBLQueryForm shown modally with the caption "Query - Ditta: " +
// company, and the session closed when the window closes. The grids of the browse windows
// open it with their "Query" command (F8) on their table.

#include "query_tool/QueryToolRequest.h"

class QWidget;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::grid {
class TKVRGrid;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

/// Shows the tool modally on the request's table; an archive that cannot be opened is told.
void openQueryTool(QWidget* parent, const QueryToolRequest& request, ui::UserInterface& ui);
/// The same on a window's environment (archive 1).
void openQueryTool(QWidget* parent, environment::TTabXForm& environment, const QString& table);
/// The grid's "Query" command opens the tool on the grid's table.
void connectQueryTool(grid::TKVRGrid& grid, environment::TTabXForm& environment);

} // namespace brivalo::query_tool
