#pragma once
// The end of a run: every window still open is closed (so its close handlers save what they
// save) and every window without a parent is deleted while the application object still
// lives, because windows made by the library must not outlive Qt.

class QWidget;

namespace brivalo::host {

class ApplicationWindows {
public:
    /// A real window or dialog, not a pop-up, tool tip or splash screen.
    static bool isWindowLike(const QWidget& widget);
    /// A dialog shown modally (exec(), open() or a modality set before show()).
    static bool isModalDialog(const QWidget& widget);
    /// Closes the visible windows; a modal dialog still open is refused (rejected).
    static void closeAll();
    /// Deletes the windows that have no parent; the others go with their parents.
    static void deleteAll();
};

} // namespace brivalo::host
