#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace brivalo::ui {

WindowPlacement WindowPlacement::ofApplication() {
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    }
    return WindowPlacement(std::move(screens));
}

bool WindowPlacement::keepsPositions(const QString& platformName) {
    return platformName != "offscreen";
}

bool WindowPlacement::keepsPositions() {
    return keepsPositions(QGuiApplication::platformName());
}

bool WindowPlacement::titleBarReachable(const QRect& titleBar) const {
    const int grabWidth = std::min(kGrabWidth, titleBar.width());
    return std::any_of(m_screens.begin(), m_screens.end(), [&](const QRect& screen) {
        const QRect shown = screen.intersected(titleBar);
        return shown.width() >= grabWidth && shown.height() * 2 >= titleBar.height();
    });
}

QRect WindowPlacement::windowGeometry(const QRect& saved) const {
    if (m_screens.isEmpty() ||
        titleBarReachable(QRect(saved.x(), saved.y() - kTitleBarHeight, saved.width(), kTitleBarHeight)))
        return saved;
    // Centred on the primary screen, title bar included, and no larger than the screen.
    const QRect screen = m_screens.constFirst();
    const QSize size = saved.size().boundedTo(QSize(screen.width(), screen.height() - kTitleBarHeight));
    const int x = screen.x() + (screen.width() - size.width()) / 2;
    const int y = screen.y() + kTitleBarHeight + (screen.height() - kTitleBarHeight - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

std::optional<QPoint> WindowPlacement::framePosition(const QPoint& saved, int width) const {
    if (m_screens.isEmpty() || titleBarReachable(QRect(saved, QSize(width, kTitleBarHeight))))
        return saved;
    return std::nullopt;
}

} // namespace brivalo::ui
