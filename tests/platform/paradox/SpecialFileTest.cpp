// A FIFO or a device named like one of a table's files, or like a folder's lock file:
// reading the table, asking for its locks and editing it end at once, never waiting for
// a writer on the other side. Only regular files are read.

#include "ParadoxFixtures.h"

#include "platform/paradox/LockDetector.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableEditor.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;
using brivalo::testing::TempDir;
using namespace std::chrono_literals;

namespace {

struct Outcome {
    bool locked = false;
    bool openRefused = false;
    QStringList errors; // kind and detail of every error met
    bool allDamaged = true;
};

void note(Outcome& outcome, const ParadoxError& e) {
    outcome.errors << e.detail();
    outcome.allDamaged = outcome.allDamaged && e.kind() == ParadoxError::Kind::Damaged;
}

// What a reader and the editor do with the table: the lock question, every way of
// reading, then a change with a memo (which copies the .MB).
Outcome useTable(const QString& folder) {
    Outcome outcome;
    outcome.locked = LockDetector::inspect(folder, "PNOTA.DB").locked;
    try {
        const ParadoxTable table = ParadoxTable::open(folder, "PNOTA.DB");
        const std::function<void()> reads[] = {
            [&] { table.records(); },
            [&] { table.primaryRange({1}, {50}); },
            [&] { table.secondaryRange("DataRegistrazione", QVariant(), QVariant()); },
            [&] { table.check(); },
        };
        for (const std::function<void()>& read : reads) {
            try {
                read();
            } catch (const ParadoxError& e) {
                note(outcome, e);
            }
        }
    } catch (const ParadoxError& e) {
        outcome.openRefused = true;
        note(outcome, e);
        return outcome;
    }
    try {
        TableEditor editor = TableEditor::open(folder, "PNOTA.DB");
        editor.updateRecord({1}, {{"Note", QString("nota cambiata ").repeated(40)}});
        editor.commit();
    } catch (const ParadoxError& e) {
        note(outcome, e);
    }
    return outcome;
}

// Runs useTable() in a thread; when it has not finished in time, it is blocked on a FIFO:
// writers open and close the FIFOs until it goes on, and the test fails.
std::optional<Outcome> useWithin(const QString& folder, const QStringList& fifos,
                                 std::chrono::seconds limit) {
    std::future<Outcome> result = std::async(std::launch::async, [&] { return useTable(folder); });
    if (result.wait_for(limit) == std::future_status::ready)
        return result.get();
    while (result.wait_for(50ms) != std::future_status::ready)
        for (const QString& fifo : fifos) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    result.get();
    return std::nullopt;
}

} // namespace

TEST(ParadoxSpecialFiles, FifosAndDevicesNamedLikeTableFilesAreRefusedAtOnce) {
    TempDir written;
    writeJournal(written.path(), 60, 5);
    const QStringList tableFiles = QDir(written.path()).entryList(QDir::Files);
    ASSERT_TRUE(tableFiles.contains("PNOTA.MB") && tableFiles.contains("PNOTA.PX"))
        << tableFiles.join(' ').toStdString();

    struct Case {
        QString name; // the file replaced or added
        bool device;  // a link to /dev/zero instead of a FIFO
        bool refusedAtOpen;
    };
    std::vector<Case> cases;
    for (const QString& name : tableFiles)
        cases.push_back({name, false, name == "PNOTA.DB"});
    cases.push_back({"PARADOX.LCK", false, false});
    cases.push_back({"PDOXUSRS.LCK", false, false});
    cases.push_back({"PNOTA.DB", true, true});
    cases.push_back({"PNOTA.MB", true, false});

    for (const Case& c : cases) {
        const std::string what = (c.device ? "device as " : "FIFO as ") + c.name.toStdString();
        TempDir dir;
        for (const QString& name : tableFiles)
            QFile::copy(written.file(name), dir.file(name));
        QFile::remove(dir.file(c.name));
        if (c.device)
            ASSERT_TRUE(QFile::link("/dev/zero", dir.file(c.name))) << what;
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(c.name)).constData(), 0600), 0) << what;

        const std::optional<Outcome> outcome = useWithin(dir.path(), {dir.file(c.name)}, 20s);
        ASSERT_TRUE(outcome) << what << ": blocked";
        EXPECT_FALSE(outcome->locked) << what;
        EXPECT_EQ(outcome->openRefused, c.refusedAtOpen)
            << what << ": " << outcome->errors.join(" | ").toStdString();
        EXPECT_TRUE(outcome->allDamaged) << what << ": " << outcome->errors.join(" | ").toStdString();
        if (c.refusedAtOpen) {
            EXPECT_TRUE(outcome->errors.value(0).contains("non è un file regolare"))
                << what << ": " << outcome->errors.join(" | ").toStdString();
        }
    }
}
