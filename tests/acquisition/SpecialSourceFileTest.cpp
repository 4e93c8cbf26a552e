// A FIFO or a device named like a source table: the acquisition stops at once with the
// damaged-table message instead of waiting on the file, and writes nothing.
#include "AcquisitionFixture.h"

#include <QDirIterator>
#include <QFile>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;
using namespace std::chrono_literals;

namespace {

QString pathOf(const QString& folder, const QString& fileName) {
    QDirIterator it(folder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

TEST(SpecialSourceFile, AFifoOrDeviceNamedLikeASourceTableStopsTheRunAtOnce) {
    for (const bool device : {false, true}) {
        AcquisitionFixture f;
        writePnota(f.workingFolder(), {registration("R1", QDate(2024, 3, 5), "1")});
        writePnotamov(f.workingFolder(), {});
        const QString table = pathOf(f.workingFolder(), "PNOTAMOV.DB");
        ASSERT_FALSE(table.isEmpty());
        ASSERT_TRUE(QFile::remove(table));
        if (device)
            ASSERT_TRUE(QFile::link("/dev/zero", table));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(table).constData(), 0600), 0);

        std::future<ActionOutcome> run = std::async(std::launch::async, [&] {
            return f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
        });
        if (run.wait_for(20s) != std::future_status::ready) {
            // Blocked on the FIFO: a writer lets it go on, and the test fails.
            while (run.wait_for(50ms) != std::future_status::ready)
                if (const int fd = ::open(QFile::encodeName(table).constData(), O_WRONLY | O_NONBLOCK);
                    fd >= 0)
                    ::close(fd);
            run.get();
            FAIL() << (device ? "device" : "FIFO") << ": the run waited on the file";
        }
        const ActionOutcome outcome = run.get();
        ASSERT_TRUE(outcome.journal);
        EXPECT_TRUE(outcome.journal->stopped);
        ASSERT_FALSE(f.ui.shown().empty());
        EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
        EXPECT_TRUE(f.ui.texts().last().contains("PNOTAMOV.DB")) << f.ui.texts().last().toStdString();
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "0");
    }
}
