#include "ControlFinder.h"

#include <QAction>
#include <QWidget>

namespace brivalo::host {

QWidget* ControlFinder::findWidget(QWidget& window, const QString& name) {
    if (name.isEmpty())
        return nullptr;
    QWidget* hidden = nullptr;
    for (QWidget* candidate : window.findChildren<QWidget*>(name)) {
        if (candidate->window() != &window)
            continue;
        if (candidate->isVisible())
            return candidate;
        if (!hidden)
            hidden = candidate;
    }
    return hidden;
}

QAction* ControlFinder::findAction(QWidget& window, const QString& name) {
    if (name.isEmpty())
        return nullptr;
    // Actions live in the window, its menus and tool bars (pop-up menus are windows of their own
    // but stay children of the window); an action of a dialog parented to the window is the dialog's.
    for (QAction* action : window.findChildren<QAction*>(name)) {
        const auto* owner = qobject_cast<const QWidget*>(action->parent());
        const auto* dialog = owner ? owner->window() : nullptr;
        if (!dialog || dialog == &window || dialog->windowType() == Qt::Popup)
            return action;
    }
    return nullptr;
}

} // namespace brivalo::host
