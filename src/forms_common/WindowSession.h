#pragma once
// What every window of the library shares without a common base class: attached to a
// window as a child object, it restores the window's saved position when the window is
// first shown (where the user can reach it: ui::WindowPlacement), runs the window's close
// actions (grid layouts) and saves its position when it closes (not on the offscreen platform), and, for a
// window opened by the host, owns the window's environment and its message interface, which are freed
// together with the window.

#include "environment/TTabXForm.h"
#include "platform/ui/UserInterface.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace brivalo::forms {

class WindowSession : public QObject {
    Q_OBJECT
public:
    /// A window launched by the host: it owns the environment (and its interface).
    static WindowSession* attachOwner(QWidget* window, std::unique_ptr<environment::TTabXForm> environment,
                                      std::unique_ptr<ui::UserInterface> ui, std::optional<int> windowCode);
    /// A window opened by another window: it borrows the parent's environment.
    static WindowSession* attachBorrowed(QWidget* window, environment::TTabXForm& environment,
                                         std::optional<int> windowCode);
    /// The session of a window, or nullptr.
    static WindowSession* of(const QWidget* window);

    ~WindowSession() override;

    environment::TTabXForm& environment() { return *m_environment; }
    bool ownsEnvironment() const { return m_owned != nullptr; }
    std::optional<int> windowCode() const { return m_windowCode; }
    /// Work to do when the window closes, before its position is saved (a grid saving its layout).
    void addCloseAction(std::function<void()> action) { m_closeActions.push_back(std::move(action)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowSession(QWidget* window, environment::TTabXForm& environment, std::optional<int> windowCode);
    void restorePosition();
    void savePosition();

    QWidget* m_window;
    environment::TTabXForm* m_environment;
    std::unique_ptr<ui::UserInterface> m_ui;
    std::unique_ptr<environment::TTabXForm> m_owned;
    std::optional<int> m_windowCode;
    std::vector<std::function<void()>> m_closeActions;
    bool m_restored = false;
};

} // namespace brivalo::forms
