#pragma once
// Finds a window's controls by object name, as a script names them. Only the window's own
// controls count: those of dialogs or other windows parented to it are theirs.

#include <QString>

class QAction;
class QObject;
class QWidget;

namespace brivalo::host {

class ControlFinder {
public:
    /// The control of that name inside the window (a visible one when there are several), or nullptr.
    static QWidget* findWidget(QWidget& window, const QString& name);
    /// The action of that name inside the window (menus, tool bars, grid pop-ups), or nullptr.
    static QAction* findAction(QWidget& window, const QString& name);
};

} // namespace brivalo::host
