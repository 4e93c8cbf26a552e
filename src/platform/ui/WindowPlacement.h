#pragma once
// Where a window opens and whether its position is kept. A saved position is used only when
// the window's title bar lands on a screen the user has now (a position saved on another
// desktop, a screen since removed, a scripted run without a display would put it out of
// reach); otherwise the window keeps its saved size and opens centred on the primary screen.
// Positions are not saved on the offscreen platform: its one screen is no user's desktop.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace brivalo::ui {

class WindowPlacement {
public:
    /// The title bar the window manager adds above a window's client area.
    static constexpr int kTitleBarHeight = 24;
    /// The part of the title bar that must be on one screen for the mouse to grab it: this
    /// width (or the whole bar when narrower) and half the height.
    static constexpr int kGrabWidth = 100;

    /// `screens`: the available areas (without panels and docks), the primary screen first.
    explicit WindowPlacement(QList<QRect> screens) : m_screens(std::move(screens)) {}
    /// The screens of the running application.
    static WindowPlacement ofApplication();

    /// Whether window positions are saved on this platform (not on "offscreen").
    static bool keepsPositions(const QString& platformName);
    /// The same for the running application.
    static bool keepsPositions();

    /// The geometry (QWidget::geometry, the client area) to give a window saved at `saved`.
    QRect windowGeometry(const QRect& saved) const;
    /// The frame position (QWidget::move) of a window `width` wide saved at `saved`, or
    /// nothing when it would be out of reach (the caller centres it).
    std::optional<QPoint> framePosition(const QPoint& saved, int width) const;
    /// Whether a title bar at this place can be reached on one of the screens.
    bool titleBarReachable(const QRect& titleBar) const;

private:
    QList<QRect> m_screens;
};

} // namespace brivalo::ui
