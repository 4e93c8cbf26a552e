#include "forms_common/WindowSession.h"

#include "environment/PositionStore.h"
#include "platform/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QWidget>

namespace brivalo::forms {

WindowSession::WindowSession(QWidget* window, environment::TTabXForm& environment,
                             std::optional<int> windowCode)
    : QObject(window), m_window(window), m_environment(&environment), m_windowCode(windowCode) {
    setObjectName("WindowSession");
    window->installEventFilter(this);
}

WindowSession::~WindowSession() {
    // The environment outlives the window's own members (its queries and transactions),
    // which are destroyed before the window's children; it goes last.
    m_owned.reset();
}

WindowSession* WindowSession::attachOwner(QWidget* window,
                                          std::unique_ptr<environment::TTabXForm> environment,
                                          std::unique_ptr<ui::UserInterface> ui,
                                          std::optional<int> windowCode) {
    auto* session = new WindowSession(window, *environment, windowCode);
    session->m_owned = std::move(environment);
    session->m_ui = std::move(ui);
    if (session->m_ui)
        session->m_ui->attachToWindow(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return session;
}

WindowSession* WindowSession::attachBorrowed(QWidget* window, environment::TTabXForm& environment,
                                             std::optional<int> windowCode) {
    return new WindowSession(window, environment, windowCode);
}

WindowSession* WindowSession::of(const QWidget* window) {
    return window ? window->findChild<WindowSession*>("WindowSession", Qt::FindDirectChildrenOnly) : nullptr;
}

bool WindowSession::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            restorePosition();
        } else if (event->type() == QEvent::Close && event->isAccepted()) {
            for (auto& action : m_closeActions)
                action();
            savePosition();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowSession::restorePosition() {
    if (!m_windowCode)
        return;
    environment::PositionStore store(m_environment->IBDatabase1(), &m_environment->technicalLog());
    if (auto g = store.read(*m_windowCode, m_environment->GetNumUser()))
        m_window->setGeometry(ui::WindowPlacement::ofApplication().windowGeometry(*g));
}

void WindowSession::savePosition() {
    if (!m_windowCode || !ui::WindowPlacement::keepsPositions())
        return;
    environment::PositionStore store(m_environment->IBDatabase1(), &m_environment->technicalLog());
    store.save(*m_windowCode, m_environment->GetNumUser(), m_window->geometry());
}

} // namespace brivalo::forms
