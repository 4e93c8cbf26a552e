// Entry point of the tests that need no window: engines, the environment, the platform
// layers. A QCoreApplication only (application folder, child processes), no GUI: a test
// that builds a widget here stops with Qt's own message, which says it belongs with the
// window tests.

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
