#pragma once
// Small pieces every window builds the same way: its name, caption, size and place, and
// the push buttons of its design.

#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

/// Names the window after its class, gives it the caption of composeCaption and its design
/// size, and centres it on the desktop.
void prepareWindow(QWidget* window, const QString& className, const QString& designCaption,
                   const environment::TTabXForm& environment, QSize size);

/// A push button with the design's object name and caption, never the default button.
QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent);

} // namespace brivalo::forms
