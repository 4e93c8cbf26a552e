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
    /// A window shown modally: a dialog's exec() or open(), or any window whose modality was set
    /// before show(). Scripts treat all of them as dialogs.
    static bool isModal(const QWidget& widget);
    /// Refuses a modal window: a dialog is rejected, another window closed.
    static void refuse(QWidget& modal);
    /// Closes the visible windows; a modal window still open is refused.
    static void closeAll();
    /// Deletes the windows that have no parent; the others go with their parents.
    static void deleteAll();
};

} // namespace brivalo::host
