// Random mutations of valid tables (deterministic seed), and every file's header with its
// size, version, counts and block size at their limits: every open, scan, lookup and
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

// Header fields whose limits decide how much of the header is read, and values at and
// around those limits: the header size from the smallest header (0x58) through the
// offsets the long header reads (0x5C, 0x6A) to where its field list starts (0x78), field
// and key counts from none to past 255, every version and the block size codes.
struct HeaderLimit {
    int offset;
    int width; // bytes
    std::vector<int> values;
};

const std::vector<HeaderLimit>& headerLimits() {
    static const std::vector<HeaderLimit> limits = {
        {0x02,
         2,
         {0x00, 0x01, 0x57, 0x58, 0x59, 0x5C, 0x5F, 0x60, 0x6A, 0x6B, 0x6C, 0x77, 0x78, 0x7C, 0x80, 0x800}},
        {0x21, 2, {0, 1, 2, 19, 20, 254, 255, 256, 0x7FFF, 0x8000, 0xFFFF}},
        {0x23, 2, {0, 1, 2, 19, 20, 255, 0xFFFF}},
        {0x39, 1, {2, 3, 4, 5, 9, 10, 11, 12, 13}},
        {0x05, 1, {0, 1, 2, 3, 4, 5, 8, 16, 32, 33}},
        {0x00, 2, {0, 1, 6, 0x3FA, 0x3FB, 0x7FFF, 0xFFFF}},
    };
    return limits;
}

void putHeaderValue(QByteArray& bytes, const HeaderLimit& limit, int value) {
    for (int i = 0; i < limit.width && limit.offset + i < bytes.size(); ++i)
        bytes[limit.offset + i] = char((value >> (8 * i)) & 0xFF);
}

void mutate(QByteArray& bytes, std::mt19937& random) {
    auto pick = [&](qsizetype n) { return n > 0 ? qsizetype(random() % quint64(n)) : 0; };
    const int count = 1 + int(random() % 4);
    for (int i = 0; i < count && !bytes.isEmpty(); ++i) {
        switch (random() % 8) {
        case 7: { // a header field at one of its limits
            const HeaderLimit& limit = headerLimits()[random() % headerLimits().size()];
            putHeaderValue(bytes, limit, limit.values[random() % limit.values.size()]);
            break;
        }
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

// Opens a table and uses every way of reading it; true when all of them succeeded.
bool exercise(const QString& folder, const QString& tableName, bool journal, std::mt19937& random,
              int& errors, int iteration) {
    std::optional<ParadoxTable> table;
    if (!attempt([&] { table.emplace(ParadoxTable::open(folder, tableName)); }, false, errors, "open",
                 iteration))
        return false;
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
    if (journal)
        attempt([&] { table->secondaryRange("DataRegistrazione", QDate(2023, 1, 5), QDate(2023, 2, 5)); },
                true, errors, "secondary", iteration);
    return attempt([&] { table->check(); }, false, errors, "check", iteration) && scanned;
}

// The run rewrites a file thousands of times: a memory file system keeps that from waiting
// on the disk when there is one.
QString scratchFolder() {
    return QFileInfo("/dev/shm").isWritable() ? "/dev/shm" : QDir::tempPath();
}

// The two tables of the runs, each in its own folder, with their files as written.
struct Subject {
    QString folder;
    QString table;
    bool journal;
    Files files;
    QString changed; // the file an iteration mutated, put back by the next one
};

class ParadoxMutation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(journalDir.isValid() && typesDir.isValid());
        writeJournal(journalDir.path(), 120, 31);
        writeAllTypesTable(typesDir.path(), "TUTTI.DB", 1024);
        subjects[0] = {journalDir.path(), "PNOTA.DB", true, readFolder(journalDir.path()), {}};
        subjects[1] = {typesDir.path(), "TUTTI.DB", false, readFolder(typesDir.path()), {}};
    }

    // Writes `content` as the subject's file `name`, putting back the file changed before.
    static void replace(Subject& subject, const QString& name, const QByteArray& content) {
        if (!subject.changed.isEmpty())
            writeAll(subject.folder + "/" + subject.changed, subject.files[subject.changed]);
        writeAll(subject.folder + "/" + name, content);
        subject.changed = name;
    }

    QTemporaryDir journalDir{scratchFolder() + "/brivalo-mutation-XXXXXX"};
    QTemporaryDir typesDir{scratchFolder() + "/brivalo-mutation-XXXXXX"};
    Subject subjects[2];
};

} // namespace

TEST_F(ParadoxMutation, MutatedTablesAreReadOrRefusedAsDamaged) {
    std::mt19937 random(20240229);
    int errors = 0, readable = 0;
    QElapsedTimer timer;
    timer.start();
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        Subject& subject = subjects[random() % 2];
        // The .DB file most of the time, one of its companions otherwise.
        auto target = subject.files.begin();
        if (random() % 10 < 6)
            target = subject.files.find(subject.table);
        else
            std::advance(target, random() % subject.files.size());
        QByteArray content = target->second;
        mutate(content, random);
        replace(subject, target->first, content);
        if (exercise(subject.folder, subject.table, subject.journal, random, errors, iteration))
            ++readable;
    }
    RecordProperty("readable", readable);
    RecordProperty("errors", errors);
    RecordProperty("milliseconds", int(timer.elapsed()));
    EXPECT_GT(errors, kIterations / 2); // the mutations do reach the checks
    EXPECT_GT(readable, 0);
}

// Every file of both tables with its header size, version and field count set to each
// value at their limits together, and every other limited header field alone.
TEST_F(ParadoxMutation, HeaderFieldsAtTheirLimitsAreReadOrRefusedAsDamaged) {
    const std::vector<HeaderLimit>& limits = headerLimits();
    const HeaderLimit& size = limits[0];
    const HeaderLimit& fieldCount = limits[1];
    const HeaderLimit& version = limits[3];
    std::mt19937 random(7);
    int errors = 0, cases = 0;
    for (Subject& subject : subjects) {
        const Files files = subject.files;
        for (const auto& [name, original] : files) {
            if (name.endsWith(".MB", Qt::CaseInsensitive))
                continue; // a memo file has no header of this kind
            auto run = [&](QByteArray content) {
                replace(subject, name, content);
                exercise(subject.folder, subject.table, subject.journal, random, errors, cases++);
            };
            for (int s : size.values)
                for (int v : version.values)
                    for (int f : fieldCount.values) {
                        QByteArray content = original;
                        putHeaderValue(content, size, s);
                        putHeaderValue(content, version, v);
                        putHeaderValue(content, fieldCount, f);
                        run(content);
                    }
            for (const HeaderLimit& limit : limits)
                for (int value : limit.values) {
                    QByteArray content = original;
                    putHeaderValue(content, limit, value);
                    run(content);
                }
        }
    }
    RecordProperty("cases", cases);
    EXPECT_GT(errors, cases / 2);
}
