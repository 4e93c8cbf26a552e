#pragma once
// Does to a control what a user would: types into a line edit (key by key, so validators,
// masks and the edit signals behave as with a keyboard), picks a combo box item, ticks a
// check box, sets a spin box or date, clicks a button or triggers an action. Only what a user
// can reach: a hidden or disabled control (or one in a hidden or disabled panel) is refused.

#include <QString>
#include <optional>

class QAction;
class QWidget;

namespace brivalo::host {

class ControlInput {
public:
    /// Sets the control's value. Returns the reason when it cannot be done; *shown gets the text
    /// the control holds afterwards (a mask or validator may have changed what was typed).
    static std::optional<QString> set(QWidget& control, const QString& value, QString* shown);
    /// Clicks a button (QAbstractButton); the click's handlers run before this returns.
    static std::optional<QString> click(QWidget& control);
    /// Triggers an action, as choosing it in a menu does.
    static std::optional<QString> trigger(QAction& action);
    /// Whether a control's text must not be shown (password fields).
    static bool isSecret(const QWidget& control);

private:
    /// Why a user could not use the control (hidden or disabled), or nothing.
    static std::optional<QString> unreachable(const QWidget& control);
};

} // namespace brivalo::host
