// Random mutations of valid tables (deterministic seed): every open, scan, lookup and
// check either succeeds or ends in the damaged-table error. Built with AddressSanitizer
// and UndefinedBehaviorSanitizer over an instrumented copy of the Paradox layer, so a
// read out of bounds or an undefined operation stops the run.

#include "ParadoxFixtures.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <random>

#include <gtest/gtest.h>

// Qt keeps some allocations until the process ends; only leaks of this code matter here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\n";
}

using namespace brivalo::paradox;
using namespace brivalo::paradox::testing;

namespace {

constexpr int kIterations = 3000;

using Files = std::map<QString, QByteArray>;

Files readFolder(const QString& folder) {
    Files files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readAll(folder + "/" + name);
    return files;
}

void mutate(QByteArray& bytes, std::mt19937& random) {
    auto pick = [&](qsizetype n) { return n > 0 ? qsizetype(random() % quint64(n)) : 0; };
    const int count = 1 + int(random() % 4);
    for (int i = 0; i < count && !bytes.isEmpty(); ++i) {
        switch (random() % 7) {
        case 0: // any byte
            bytes[pick(bytes.size())] = char(random());
            break;
        case 1: // one bit
            bytes[pick(bytes.size())] ^= char(1 << (random() % 8));
            break;
        case 2: { // a header word set to a telling value
            static const int values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x800, 0x1000};
            const qsizetype at = pick(std::min<qsizetype>(bytes.size() - 1, 0x80));
            const int value = random() % 3 ? values[random() % std::size(values)] : int(random() & 0xFFFF);
            bytes[at] = char(value & 0xFF);
            if (at + 1 < bytes.size())
                bytes[at + 1] = char(value >> 8);
            break;
        }
        case 3: { // a block link or count
            const int headerSize = word(bytes, 2);
            const qsizetype blocks = headerSize > 0 ? (bytes.size() - headerSize) / 1024 : 0;
            if (blocks > 0 && headerSize < bytes.size()) {
                const qsizetype at = headerSize + pick(blocks) * 1024 + 2 * pick(3);
                if (at + 1 < bytes.size())
                    putWord(bytes, int(at), int(random() % 3 ? random() % 40 : random() & 0xFFFF));
            }
            break;
        }
        case 4: // cut
            bytes.truncate(pick(bytes.size()));
            break;
        case 5: { // a slice copied elsewhere
            const qsizetype from = pick(bytes.size()), to = pick(bytes.size());
            const qsizetype n =
                std::min<qsizetype>({qsizetype(1 + random() % 64), bytes.size() - from, bytes.size() - to});
            bytes.replace(to, n, bytes.mid(from, n));
            break;
        }
        default: // a run of equal bytes
            for (qsizetype at = pick(bytes.size()), n = 1 + random() % 16; n > 0 && at < bytes.size();
                 --n, ++at)
                bytes[at] = char(0xFF);
            break;
        }
    }
}

// Runs an operation; a ParadoxError must be of an allowed kind, anything else fails.
template <typename Fn> bool attempt(Fn&& fn, bool lookup, int& errors, const char* what, int iteration) {
    try {
        fn();
        return true;
    } catch (const ParadoxError& e) {
        const bool allowed = e.kind() == ParadoxError::Kind::Damaged ||
                             (lookup && e.kind() == ParadoxError::Kind::InvalidRequest);
        EXPECT_TRUE(allowed) << what << " at iteration " << iteration << ": " << e.what();
        if (e.kind() == ParadoxError::Kind::Damaged) {
            EXPECT_TRUE(e.userMessage().endsWith("è danneggiata o non leggibile")) << e.what();
        }
        ++errors;
        return false;
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << " at iteration " << iteration << " threw " << e.what();
        return false;
    }
}

} // namespace

// The run rewrites a file thousands of times: a memory file system keeps that from waiting
// on the disk when there is one.
QString scratchFolder() {
    return QFileInfo("/dev/shm").isWritable() ? "/dev/shm" : QDir::tempPath();
}

TEST(ParadoxMutation, MutatedTablesAreReadOrRefusedAsDamaged) {
    QTemporaryDir journal(scratchFolder() + "/brivalo-mutation-XXXXXX"),
        types(scratchFolder() + "/brivalo-mutation-XXXXXX");
    ASSERT_TRUE(journal.isValid() && types.isValid());
    writeJournal(journal.path(), 120, 31);
    writeAllTypesTable(types.path(), "TUTTI.DB", 1024);
    // Each table lives in its own folder; an iteration mutates one file and the next one
    // puts it back.
    struct Subject {
        QString folder;
        QString table;
        Files files;
        QString changed;
    } subjects[] = {{journal.path(), "PNOTA.DB", readFolder(journal.path()), {}},
                    {types.path(), "TUTTI.DB", readFolder(types.path()), {}}};

    std::mt19937 random(20240229);
    int errors = 0, readable = 0;
    QElapsedTimer timer;
    timer.start();
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const int which = int(random() % 2);
        Subject& subject = subjects[which];
        // The .DB file most of the time, one of its companions otherwise.
        auto target = subject.files.begin();
        if (random() % 10 < 6)
            target = subject.files.find(subject.table);
        else
            std::advance(target, random() % subject.files.size());
        if (!subject.changed.isEmpty())
            writeAll(subject.folder + "/" + subject.changed, subject.files[subject.changed]);
        QByteArray content = target->second;
        mutate(content, random);
        writeAll(subject.folder + "/" + target->first, content);
        subject.changed = target->first;

        std::optional<ParadoxTable> table;
        if (!attempt([&] { table.emplace(ParadoxTable::open(subject.folder, subject.table)); }, false, errors,
                     "open", iteration))
            continue;
        const bool scanned = attempt(
            [&] {
                RecordCursor cursor(*table);
                while (cursor.next())
                    for (int f = 0; f < cursor.record().fieldCount(); ++f)
                        cursor.record().value(f);
            },
            false, errors, "scan", iteration);
        const int low = int(random() % 400) - 20;
        attempt([&] { table->primaryRange({low}, {low + int(random() % 200)}); }, true, errors, "range",
                iteration);
        attempt([&] { table->findByKey({low}); }, true, errors, "key", iteration);
        if (which == 0)
            attempt([&] { table->secondaryRange("DataRegistrazione", QDate(2023, 1, 5), QDate(2023, 2, 5)); },
                    true, errors, "secondary", iteration);
        if (attempt([&] { table->check(); }, false, errors, "check", iteration) && scanned)
            ++readable;
    }
    RecordProperty("readable", readable);
    RecordProperty("errors", errors);
    RecordProperty("milliseconds", int(timer.elapsed()));
    EXPECT_GT(errors, kIterations / 2); // the mutations do reach the checks
    EXPECT_GT(readable, 0);
}
