#include "forms_common/FormControls.h"

#include "forms_common/FormCaption.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace brivalo::forms {

void prepareWindow(QWidget* window, const QString& className, const QString& designCaption,
                   const environment::TTabXForm& environment, QSize size) {
    window->setObjectName(className);
    window->setWindowTitle(composeCaption(designCaption, environment));
    window->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace brivalo::forms
