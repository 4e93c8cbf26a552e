#pragma once
// For window tests: the top-level window a launch shows (an entry point called with a
// scripted interface), or null when it shows none.

#include <QApplication>
#include <QWidget>

namespace brivalo::testing {

template <typename Launch> QWidget* newWindow(Launch launch) {
    const QWidgetList before = QApplication::topLevelWidgets();
    launch();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace brivalo::testing
