#pragma once
// Which form class each window of the catalog is built from.

#include "entry/WindowCatalog.h"

class QWidget;

namespace brivalo::entry {

/// Creates the window of a catalog entry on an environment (not yet shown).
QWidget* createForm(const WindowSpec& spec, environment::TTabXForm& environment);

} // namespace brivalo::entry
