#pragma once
// The fixture of the tests that open a window through the host's entry point: a small host
// installation whose archive has every archive table, the window launched with a scripted
// user interface (every question answered Yes, the year, file and folder questions from its
// queues, every message recorded), its controls found by name, and every window closed at
// the end. Window tests only (they link the library's entry and run with a QApplication).

#include "archive/CompanyArchiveBuilder.h"
#include "entry/Launcher.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"
#include "support/NewWindow.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace brivalo::testing {

class LaunchedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qApp->setProperty("brivalo.hostFolder", fixture.nativeHostFolder());
        archive::CompanyArchiveOptions tables;
        tables.hostTables = false;
        archive::CompanyArchiveBuilder(tables).addTo(fixture.nativeArchivePath());
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qApp->setProperty("brivalo.hostFolder", QVariant());
    }

    /// Opens the window of an entry point for user 1; the new window, or null.
    QWidget* open(const char* exportName) {
        auto answers = std::make_unique<ui::ScriptedUserInterface>();
        m_answers = answers.get();
        return newWindow([&] {
            EXPECT_EQ(entry::launch(exportName, HostFixture::kUser, HostFixture::kSlot, std::move(answers)),
                      0);
        });
    }
    /// The messages and questions of the open window, in order (since the last clear).
    QStringList messages() const { return m_answers ? m_answers->texts() : QStringList(); }
    /// The open window's interface: its queues of answers.
    ui::ScriptedUserInterface& answers() { return *m_answers; }

    template <typename T> static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    HostFixture fixture;

private:
    ui::ScriptedUserInterface* m_answers = nullptr; // owned by the open window
};

} // namespace brivalo::testing
