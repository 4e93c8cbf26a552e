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

bool ApplicationWindows::isModal(const QWidget& widget) {
    return widget.isWindow() && (widget.isModal() || widget.testAttribute(Qt::WA_ShowModal));
}

void ApplicationWindows::refuse(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

void ApplicationWindows::closeAll() {
    // A close handler may open another window: a few rounds catch those too. A window that
    // refuses to close is asked once; deleteAll() takes it.
    QList<QPointer<QWidget>> asked;
    for (int round = 0; round < 3; ++round) {
        QList<QPointer<QWidget>> open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && isWindowLike(*widget) && !asked.contains(widget))
                open << widget;
        if (open.isEmpty())
            return;
        for (const QPointer<QWidget>& widget : open) {
            if (!widget || !widget->isVisible())
                continue;
            asked << widget;
            if (isModal(*widget))
                refuse(*widget);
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
