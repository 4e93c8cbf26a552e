#pragma once
// The 17 windows the host can open, in the order of the library's exports (and of the
// stand-in host's menu). Each is described in its own feature folder; this list only
// orders them.

#include "forms_common/WindowDescription.h"

#include <QString>
#include <vector>

namespace brivalo::entry {

/// The 17 windows in the order of the exports.
const std::vector<forms::WindowDescription>& windowCatalog();
/// The window of an export name, or nullptr.
const forms::WindowDescription* findWindow(const QString& exportName);
/// What is wrong with the catalog (an export name that is not a C identifier or appears
/// twice, a window without a factory); empty when nothing is.
QStringList catalogProblems();

} // namespace brivalo::entry
