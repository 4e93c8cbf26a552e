#pragma once
// What the spesometro windows share besides the run display of forms_common (named
// buttons, the memo as a log, the progress panel): a read-only grid over an archive query
// with the window's layout key.

#include "forms_common/RunDisplay.h"

#include <QString>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::grid {
class ArchiveQuery;
class TKVRGrid;
} // namespace brivalo::grid

namespace brivalo::spesometro_2011 {

/// Sets up a read-only grid of project 105 on a query of the window (its layout key is
/// `situation`, its table `table`); the grid saves its layout when the window closes.
void setUpGrid(grid::TKVRGrid& grid, grid::ArchiveQuery& query, environment::TTabXForm& environment,
               int situation, const QString& table);

} // namespace brivalo::spesometro_2011
