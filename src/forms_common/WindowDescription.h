#pragma once
// Everything about one window the host can open, written once in the window's own feature
// folder: the entry point's name, the window's class and caption, the window code (the key
// of its saved position), what the launch copies into the parameter store, how the stand-in
// host's menu lists it, and how the window is built. The library's exports, its export map
// and the host's menu are generated from these descriptions (src/entry).

#include "environment/StoreEntries.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

struct WindowDescription;

/// Builds the window (not yet shown) on the environment the launch prepared; null when the
/// window decides not to open (it has told the user why), and the launch then shows nothing.
using FormFactory = QWidget* (*)(const WindowDescription&, environment::TTabXForm&);

/// A window whose content is not available yet (PendingForm).
QWidget* makePendingForm(const WindowDescription& description, environment::TTabXForm& environment);

/// A window class built from the environment alone.
template <typename Form> QWidget* makeForm(const WindowDescription&, environment::TTabXForm& environment) {
    return new Form(environment);
}

struct WindowDescription {
    QString exportName; // the entry point the host calls: "ShowCliFormX"
    QString className;  // the window's object name: "TClientiForm"
    QString caption;    // the caption before the company and user names
    QString menuText;   // how the stand-in host's menu lists the window
    std::optional<int> windowCode = std::nullopt;
    std::vector<environment::HostParameter> hostParameters = {};
    std::vector<environment::DerivedEntry> derivedEntries = {};
    std::vector<environment::CompanySetting> companySettings = {};
    FormFactory factory = &makePendingForm;
};

} // namespace brivalo::forms
