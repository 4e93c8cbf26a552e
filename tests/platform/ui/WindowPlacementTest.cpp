#include "platform/ui/WindowPlacement.h"

#include <gtest/gtest.h>

using brivalo::ui::WindowPlacement;

namespace {

// Two screens side by side; the primary one has a panel of 30 pixels at the top.
const WindowPlacement kDesktop({QRect(0, 30, 1920, 1050), QRect(1920, 0, 1280, 1024)});

struct GeometryCase {
    const char* title;
    QRect saved;
    QRect expected;
};

class WindowGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometryTest, SavedGeometryOnlyWhenItsTitleBarCanBeGrabbed) {
    EXPECT_EQ(kDesktop.windowGeometry(GetParam().saved), GetParam().expected);
}

// Centred on the primary screen: x = (1920 - w) / 2, y = 30 + 24 + (1050 - 24 - h) / 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowGeometryTest,
    ::testing::Values(
        GeometryCase{"OnThePrimaryScreen", QRect(100, 200, 800, 600), QRect(100, 200, 800, 600)},
        GeometryCase{"OnTheSecondScreen", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        GeometryCase{"TitleBarHalfUnderThePanel", QRect(100, 42, 800, 600), QRect(100, 42, 800, 600)},
        GeometryCase{"TitleBarAboveTheScreen", QRect(100, 2, 800, 600), QRect(560, 267, 800, 600)},
        GeometryCase{"LeftOfEveryScreen", QRect(-790, 200, 800, 600), QRect(560, 267, 800, 600)},
        GeometryCase{"OnAScreenSinceRemoved", QRect(3300, 200, 800, 600), QRect(560, 267, 800, 600)},
        GeometryCase{"BelowEveryScreen", QRect(100, 1100, 800, 600), QRect(560, 267, 800, 600)},
        GeometryCase{"LargerThanTheScreen", QRect(-50, -50, 2500, 1500), QRect(0, 54, 1920, 1026)},
        GeometryCase{"NarrowWindowFullyShown", QRect(1880, 200, 40, 100), QRect(1880, 200, 40, 100)}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.title); });

TEST(WindowPlacement, DialogFramePositionOrNothingToCentre) {
    EXPECT_EQ(kDesktop.framePosition(QPoint(123, 77), 300), QPoint(123, 77));
    EXPECT_EQ(kDesktop.framePosition(QPoint(123, 10), 300), std::nullopt); // under the panel
    EXPECT_EQ(kDesktop.framePosition(QPoint(5000, 77), 300), std::nullopt);
    // Without screens (nothing known) the saved place stands.
    EXPECT_EQ(WindowPlacement({}).framePosition(QPoint(5000, 77), 300), QPoint(5000, 77));
}

TEST(WindowPlacement, PositionsAreNotKeptOnTheOffscreenPlatform) {
    EXPECT_FALSE(WindowPlacement::keepsPositions("offscreen"));
    for (const char* platform : {"xcb", "wayland", "windows"})
        EXPECT_TRUE(WindowPlacement::keepsPositions(platform)) << platform;
}

} // namespace
