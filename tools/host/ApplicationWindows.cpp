#include "ApplicationWindows.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace brivalo::host {
bool ApplicationWindows::isWindowLike(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

bool ApplicationWindows::isModalDialog(const QWidget& widget) {
    const auto* dialog = qobject_cast<const QDialog*>(&widget);
    return dialog && (dialog->isModal() || dialog->testAttribute(Qt::WA_ShowModal));
}

void ApplicationWindows::closeAll() {
    // A close handler may open another window or dialog: a few rounds catch those too.
    for (int round = 0; round < 3; ++round) {
        QList<QPointer<QWidget>> open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && isWindowLike(*widget))
                open << widget;
        if (open.isEmpty())
            return;
        for (const QPointer<QWidget>& widget : open) {
            if (!widget || !widget->isVisible())
                continue;
            if (isModalDialog(*widget))
                static_cast<QDialog*>(widget.data())->reject();
            else
                widget->close();
        }
    }
}

void ApplicationWindows::deleteAll() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> remaining;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            remaining << widget;
    for (const QPointer<QWidget>& widget : remaining)
        delete widget.data();
}

} // namespace brivalo::host
