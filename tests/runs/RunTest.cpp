// The run skeleton on a real archive: batch commits, one commit at the end, what a stop
// keeps or rolls back in each mode, the savepoint of a unit, progress per step, the log
// line and texts of a stop, and the guard held around a run.
#include "runs/Run.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "runs/ArchiveRunLock.h"
#include "runs/RunError.h"
#include "runs/RunGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::runs;

namespace {

// Drives runs::Run on a fresh Firebird archive per test. execute receives a callable that gets the
// run; inside it forEachUnit walks a list of ids and reports progress, unitWritten counts a
// finished unit towards the batch, and unit() gives the UnitOfWork whose begin, commit and
// rollback bracket one unit. Archive::committed reads through a separate transaction, so it counts
// only what the run has really committed. A guard, either given in the context or the run's own
// ArchiveRunLock, is entered before the work and left after the final commit. RecordingProgress
// keeps every value and status in order for comparison.
class RecordingProgress : public ui::ProgressSink {
public:
    // The range is ignored: the tests compare only the values passed to setValue.
    void setRange(qint64) override {}
    void setValue(qint64 value) override { values << value; }
    void setStatus(const QString& text) override { statuses << text; }
    QList<qint64> values;
    QStringList statuses;
};

// An archive with one table UNITA (ID primary key), a window's transaction on it, and the
// context of a run that commits in batches of two.
class Archive {
public:
    Archive() {
        // Creates a new archive file inside the temporary directory, so every Archive starts with
        // no rows and no lock table.
        db.create(dir.file("archivio.fdb"), {});
        // The table is created and committed in its own transaction, before any row goes through
        // the window's transaction.
        firebird::Transaction ddl(db);
        db.executeImmediate(ddl, "CREATE TABLE UNITA (ID INTEGER NOT NULL PRIMARY KEY)");
        ddl.commit();
    }

    void insert(int id) {
        // Inserts go through the window's transaction, the one the run commits or rolls back, so
        // they reach committed() only after a run commit.
        firebird::Statement st(transaction, "INSERT INTO UNITA (ID) VALUES (?)");
        st.bind(0, id);
        st.execute();
    }
    /// The rows another transaction sees: what was committed.
    int committed() {
        // A new transaction on each call, so the count reflects what is committed at that moment.
        firebird::Transaction read(db);
        return firebird::Statement(read, "SELECT COUNT(*) FROM UNITA").scalar().toInt();
    }

    brivalo::testing::TempDir dir;
    firebird::Attachment db;
    // A no-wait transaction: a conflicting lock raises an error at once instead of waiting for the
    // other transaction.
    firebird::Transaction transaction{db, firebird::TransactionParameters::concurrencyNoWait()};
    ui::CollectingLog log;
    RecordingProgress progress;
    // Declared after transaction, log and progress, since members are built in declaration order
    // and the context is built from them.
    RunContext context{transaction, log, progress, nullptr, {2, 60000}};
};

// With batches of two, five units give two full batches and one unit left for the final commit.
const QList<int> kFiveUnits = {1, 2, 3, 4, 5};

// Records what the run asked of it; refuses when told to.
class RecordingGuard : public RunGuard {
public:
    explicit RecordingGuard(Archive& archive) : m_archive(archive) {}
    // The event is recorded before the refusal, so a refused run still shows its "enter" line.
    void enter(const QString& run) override {
        events << "enter " + run;
        if (refuse)
            throw RunError("È in corso un'altra elaborazione sull'archivio", "archivio occupato");
    }
    void leave() noexcept override {
        // Reads the committed count at leave time, so the event shows whether the run's commit
        // came before the guard was released; noexcept means leave must not throw.
        events << QString("leave, %1 righe salvate").arg(m_archive.committed());
    }
    QStringList events;
    bool refuse = false;

private:
    // Held by reference: the Archive must outlive the guard.
    Archive& m_archive;
};

} // namespace

TEST(Run, BatchesAreCommittedAsTheyFillAndTheRestAtTheEnd) {
    Archive a;
    runs::Run run(a.context, {"prova", CommitMode::InBatches});
    run.showStep("Prova");
    QList<int> seenCommitted;
    // seenCommitted is taken before each insert: units 1 and 2 see 0, the batch is committed after
    // unit 2, so units 3 and 4 see 2, and unit 5 sees 4; the fifth row is committed at the end,
    // giving 5.
    const RunOutcome outcome = run.execute([&](runs::Run& r) {
        r.forEachUnit(kFiveUnits, [&](int id) {
            seenCommitted << a.committed();
            a.insert(id);
            r.unitWritten();
        });
    });
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.processed, 5);
    EXPECT_EQ(seenCommitted, (QList<int>{0, 0, 2, 2, 4})); // batches of two
    EXPECT_EQ(a.committed(), 5);
    EXPECT_EQ(a.progress.statuses, QStringList{"Prova"});
    // After showStep the bar starts at 0, then each of the five units adds 20 percent up to 100.
    EXPECT_EQ(a.progress.values, (QList<qint64>{0, 20, 40, 60, 80, 100}));
    EXPECT_TRUE(a.log.lines.isEmpty());
}

TEST(Run, ARunCommittedOnceShowsNothingBeforeItsEndAndProgressFollowsEachStep) {
    Archive a;
    runs::Run run(a.context, {"consolidamento", CommitMode::OnceAtEnd});
    QList<int> seenCommitted;
    // Two forEachUnit calls in one run; with OnceAtEnd nothing is committed until execute returns.
    const RunOutcome outcome = run.execute([&](runs::Run& r) {
        r.forEachUnit(QList<int>{1, 2}, [&](int id) {
            a.insert(id);
            r.unitWritten();
        });
        r.forEachUnit(QList<int>{3, 4, 5, 6}, [&](int id) {
            seenCommitted << a.committed();
            a.insert(id);
            r.unitWritten();
        });
    });
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.processed, 6);
    EXPECT_EQ(seenCommitted, (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(a.committed(), 6);
    // Each forEachUnit measures progress against its own list: two units give 50 and 100, then
    // four units restart at 25, 50, 75, 100.
    EXPECT_EQ(a.progress.values, (QList<qint64>{50, 100, 25, 50, 75, 100}));
}

TEST(Run, AStopKeepsOrRollsBackAsTheModeAndTheOpenUnitSay) {
    // Traced case by case: units 1 and 2 fill a batch and are committed; unit 3 is pending when
    // the stop comes at unit 4. Between units the pending unit 3 is kept (3 committed, none lost);
    // inside unit 4's savepoint the pending batch is rolled back (2 committed, unit 3 lost). With
    // OnceAtEnd all three written units are rolled back and lost.
    struct Case {
        const char* what;
        CommitMode mode;
        bool insideUnit; // the failure comes while a unit's savepoint is taken
        int committed;
        qint64 lost;
    } cases[] = {
        {"batches, between units: the pending batch is kept", CommitMode::InBatches, false, 3, 0},
        {"batches, inside a unit: the pending batch is rolled back", CommitMode::InBatches, true, 2, 1},
        {"once at the end: everything is rolled back", CommitMode::OnceAtEnd, false, 0, 3},
        {"once at the end, inside a unit", CommitMode::OnceAtEnd, true, 0, 3},
    };
    for (const Case& c : cases) {
        Archive a;
        // The third field of the plan is the prefix written before the stop message in the log
        // line.
        runs::Run run(a.context, {"prova", c.mode, "Elaborazione interrotta: "});
        const RunOutcome outcome = run.execute([&](runs::Run& r) {
            r.unit(); // prepared while the run sets up
            r.forEachUnit(kFiveUnits, [&](int id) {
                // The stop comes at id 4 in every case, either before the unit's begin or after
                // its insert, so three units are processed each time.
                if (id == 4 && !c.insideUnit)
                    throw StopRun("Archivio bloccato da un altro utente", "lock conflict");
                r.unit().begin();
                a.insert(id);
                if (id == 4)
                    throw StopRun("Archivio bloccato da un altro utente", "lock conflict");
                // The unit's commit closes the unit; the transaction commit comes from unitWritten
                // filling a batch, as the first test shows with no unit at all.
                r.unit().commit();
                r.unitWritten();
            });
        });
        EXPECT_TRUE(outcome.stopped) << c.what;
        EXPECT_EQ(outcome.stopMessage, "Archivio bloccato da un altro utente") << c.what;
        EXPECT_EQ(outcome.processed, 3) << c.what;
        EXPECT_EQ(outcome.lostUnits, c.lost) << c.what;
        EXPECT_EQ(a.committed(), c.committed) << c.what;
        // Exactly one log line: the plan's prefix followed by the stop message, in every mode.
        EXPECT_EQ(a.log.lines, QStringList{"Elaborazione interrotta: Archivio bloccato da un altro utente"})
            << c.what;
    }
}

TEST(Run, AFailedWriteUndoesItsUnitAndTheRunGoesOn) {
    Archive a;
    a.insert(3); // a row the third unit collides with
    // Committed beforehand so the third unit's insert of id 3 collides with the primary key of a
    // committed row.
    a.transaction.commit();
    runs::Run run(a.context, {"prova", CommitMode::InBatches});
    int failed = 0;
    const RunOutcome outcome = run.execute([&](runs::Run& r) {
        r.forEachUnit(kFiveUnits, [&](int id) {
            UnitOfWork& unit = r.unit();
            unit.begin();
            try {
                a.insert(100 + id); // the unit's first row
                a.insert(id);       // its second, refused for 3
            } catch (const firebird::Error& e) {
                // rollback(e) undoes the unit back to its begin, which removes row 103 too; the
                // return skips unitWritten, so the failed unit is not counted.
                unit.rollback(e);
                ++failed;
                // The database error is caught inside the callback and never reaches execute, so
                // the run goes on with units 4 and 5.
                return;
            }
            unit.commit();
            r.unitWritten();
        });
    });
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(failed, 1);
    // 1 setup row plus two rows for each of the four units that succeeded gives 9.
    EXPECT_EQ(a.committed(), 1 + 4 * 2); // the first row of the failed unit went with it
}

TEST(Run, AStopSpeaksWithTheFailuresTextOrThePlansAndWritesTheLogLineOnlyWhenAsked) {
    // A RunError's user text becomes the stop message; any other exception is replaced by the
    // plan's fourth field, so "indice fuori intervallo" is never shown; an empty prefix writes no
    // log line at all.
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString stopLine;
        QString message;
        QStringList log;
    } cases[] = {
        {"a run error",
         [] { throw RunError("La tabella PNOTA.DB è danneggiata", "blocco 3"); },
         "Acquisizione interrotta: ",
         "La tabella PNOTA.DB è danneggiata",
         {"Acquisizione interrotta: La tabella PNOTA.DB è danneggiata"}},
        {"an unforeseen failure",
         [] { throw std::logic_error("indice fuori intervallo"); },
         "Acquisizione interrotta: ",
         "Errore interno durante la prova",
         {"Acquisizione interrotta: Errore interno durante la prova"}},
        {"no log line",
         [] { throw RunError("Elaborazione fallita", "fase 3"); },
         "",
         "Elaborazione fallita",
         {}},
    };
    for (const Case& c : cases) {
        Archive a;
        runs::Run run(a.context,
                      {"prova", CommitMode::OnceAtEnd, c.stopLine, "Errore interno durante la prova"});
        // The failure is thrown before any unit, so each case stops at once.
        const RunOutcome outcome = run.execute([&](runs::Run&) { c.fail(); });
        EXPECT_TRUE(outcome.stopped) << c.what;
        EXPECT_EQ(outcome.stopMessage, c.message) << c.what;
        EXPECT_EQ(a.log.lines, c.log) << c.what;
    }
}

TEST(Run, AReadOnlyRunLeavesTheTransactionAsItIs) {
    Archive a;
    a.insert(1); // the window's pending work, not the run's to end
    // ReadOnly: the run neither commits nor rolls back the transaction, whether it ends or stops.
    runs::Run run(a.context, {"esportazione", CommitMode::ReadOnly});
    const RunOutcome stopped = run.execute([&](runs::Run& r) {
        r.forEachUnit(kFiveUnits, [&](int id) {
            if (id == 2)
                throw RunError("Impossibile scrivere il file", "disco pieno");
        });
    });
    EXPECT_TRUE(stopped.stopped);
    // The stop left the transaction open and row 1 uncommitted; committing it afterwards shows the
    // window's row survived the stop.
    EXPECT_TRUE(a.transaction.isActive());
    EXPECT_EQ(a.committed(), 0);
    a.transaction.commit();
    EXPECT_EQ(a.committed(), 1);
}

TEST(Run, TheGuardIsHeldAroundTheWholeRunOrRefusesItBeforeAnything) {
    Archive a;
    RecordingGuard guard(a);
    // With a guard in the context the run enters it instead of taking its own ArchiveRunLock, so
    // every enter and leave is recorded.
    a.context.guard = &guard;
    bool worked = false;
    // A plan with only a name: the default mode commits the single unit before the guard is left.
    const RunOutcome done = runs::Run(a.context, {"acquisizione prima nota"}).execute([&](runs::Run& r) {
        guard.events << "work";
        worked = true;
        r.forEachUnit(QList<int>{1}, [&](int id) {
            a.insert(id);
            r.unitWritten();
        });
    });
    EXPECT_FALSE(done.stopped);
    EXPECT_EQ(guard.events, (QStringList{"enter acquisizione prima nota", "work",
                                         "leave, 1 righe salvate"})); // after the commit

    guard.events.clear();
    // A refusing guard throws RunError from enter; execute turns it into a stop with the guard's
    // user message, the callable never runs, and leave is not called.
    guard.refuse = true;
    worked = false;
    const RunOutcome refused =
        runs::Run(a.context, {"consolidamento", CommitMode::OnceAtEnd}).execute([&](runs::Run&) {
            worked = true;
        });
    EXPECT_TRUE(refused.stopped);
    EXPECT_FALSE(worked);
    EXPECT_EQ(refused.stopMessage, "È in corso un'altra elaborazione sull'archivio");
    EXPECT_EQ(guard.events, QStringList{"enter consolidamento"});
}

namespace {

// A second connection to the same archive: another window, or another user through a server.
struct OtherUser {
    // Connects to the archive file created by the Archive rather than creating one.
    explicit OtherUser(Archive& a) { db.connect(a.dir.file("archivio.fdb"), {}); }
    firebird::Attachment db;
    firebird::Transaction transaction{db, firebird::TransactionParameters::concurrencyNoWait()};
    ui::CollectingLog log;
    ui::NoProgress progress;
};

// The refusal text of ArchiveRunLock; a refusal naming a holder adds ": <run> avviata dall'utente
// …" before ".\n" and the retry line.
const QString kInProgress =
    QString::fromUtf8("Un'altra elaborazione è in corso sull'archivio di questa ditta");
const QString kRetry = "Riprovare al termine dell'elaborazione.";

} // namespace

TEST(ArchiveRunLock, ASecondRunIsRefusedNamingTheHolderAndWritesNothing) {
    Archive a;
    OtherUser mario(a);
    // The lock is taken on Mario's own connection and held until leave.
    ArchiveRunLock held(mario.transaction, {"MARIO", "PC-UFFICIO"});
    held.enter("acquisizione prima nota");

    // Lucia's run takes the lock by itself (no guard given) and is refused before its work.
    a.context.userName = "LUCIA";
    bool worked = false;
    const RunOutcome refused =
        runs::Run(a.context, {"consolidamento", CommitMode::OnceAtEnd}).execute([&](runs::Run& r) {
            worked = true;
            r.forEachUnit(kFiveUnits, [&](int id) { a.insert(id); });
        });
    EXPECT_TRUE(refused.stopped);
    EXPECT_FALSE(worked);
    EXPECT_EQ(a.committed(), 0);
    // Only the start and the end of the message are compared, since the start time in between
    // varies.
    EXPECT_TRUE(refused.stopMessage.startsWith(kInProgress +
                                               ": acquisizione prima nota avviata dall'utente MARIO sul "
                                               "computer PC-UFFICIO alle "))
        << refused.stopMessage.toStdString();
    EXPECT_TRUE(refused.stopMessage.endsWith(".\n" + kRetry));

    // Mario's run ends: Lucia's goes through, and Mario is refused naming her.
    held.leave();
    ArchiveRunLock lucia(a.transaction, {"LUCIA", "PC-CASA"});
    lucia.enter("consolidamento");
    // Entering while Lucia holds the lock throws; the second attempt inside try inspects the same
    // refusal.
    EXPECT_THROW(held.enter("acquisizione clienti"), RunError);
    try {
        held.enter("acquisizione clienti");
    } catch (const RunError& e) {
        EXPECT_TRUE(e.userMessage().startsWith(kInProgress + ": consolidamento avviata dall'utente LUCIA"));
        // A refused enter leaves the lock object not held.
        EXPECT_FALSE(held.held());
    }
    lucia.leave();
    // Once Lucia has left, a run taking its own lock goes through and commits all five rows.
    const RunOutcome done =
        runs::Run(a.context, {"consolidamento", CommitMode::OnceAtEnd}).execute([&](runs::Run& r) {
            r.forEachUnit(kFiveUnits, [&](int id) { a.insert(id); });
        });
    EXPECT_FALSE(done.stopped) << done.stopMessage.toStdString();
    EXPECT_EQ(a.committed(), 5);
}

TEST(ArchiveRunLock, AHolderRowLeftByAnEarlierRunNamesNobody) {
    Archive a;
    OtherUser mario(a);
    ArchiveRunLock earlier(mario.transaction, {"MARIO", "PC-UFFICIO"});
    earlier.enter("acquisizione prima nota");
    earlier.leave(); // Mario's row stays, his lock does not

    // Someone holds the lock row without having written the holder row yet.
    firebird::Transaction raw(mario.db,
                              firebird::TransactionParameters::fromNames(
                                  {"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_nowait"}));
    firebird::Statement(raw, "UPDATE BLOCCOELABORAZIONI SET INIZIO = CURRENT_TIMESTAMP WHERE RIGA = 'BLOCCO'")
        .execute();
    ArchiveRunLock lucia(a.transaction, {"LUCIA", "PC-CASA"});
    try {
        lucia.enter("consolidamento");
        FAIL() << "the lock was taken twice";
    } catch (const RunError& e) {
        // With no holder row to read, the message names nobody; the technical text carries the
        // database's conflict error.
        EXPECT_EQ(e.userMessage(), kInProgress + ".\n" + kRetry);
        EXPECT_TRUE(e.technical().contains("concurrent transaction")) << e.technical().toStdString();
    }
    // Rolling back releases the row lock, so the next enter succeeds.
    raw.rollback();
    lucia.enter("consolidamento");
    EXPECT_TRUE(lucia.held());
}

TEST(ArchiveRunLock, AnActionHoldsItAroundItsRunsAndTheirSnapshotFollowsTheLock) {
    Archive a;
    // The run's transaction was started before the lock (a window's, opened earlier) and
    // another user committed a row since: the runs must see it.
    a.transaction.start();
    firebird::Statement(a.transaction, "SELECT COUNT(*) FROM UNITA").scalar();
    OtherUser other(a);
    firebird::Statement(other.transaction, "INSERT INTO UNITA (ID) VALUES (99)").execute();
    other.transaction.commit();

    // An empty computer name drops the "sul computer" part: the refusal at the end reads "MARIO
    // alle".
    ArchiveRunLock lock(a.transaction, {"MARIO", ""});
    a.context.guard = &lock;
    // The scope enters the lock under the action's name for both runs, so the refusal names the
    // action rather than either step.
    RunGuardScope action(&lock, "acquisizione prima nota, clienti e fornitori");
    QList<int> seen;
    for (const char* step : {"acquisizione prima nota", "acquisizione clienti"}) {
        const RunOutcome outcome = runs::Run(a.context, {step}).execute([&](runs::Run&) {
            seen << firebird::Statement(a.transaction, "SELECT COUNT(*) FROM UNITA").scalar().toInt();
        });
        EXPECT_FALSE(outcome.stopped);
        EXPECT_TRUE(lock.held()); // between the runs too
    }
    // Both runs count row 99 (1 row), so the transaction's view was renewed when the lock was
    // taken.
    EXPECT_EQ(seen, (QList<int>{1, 1}));
    ArchiveRunLock lucia(other.transaction, {"LUCIA", ""});
    try {
        lucia.enter("consolidamento");
        FAIL();
    } catch (const RunError& e) {
        EXPECT_TRUE(e.userMessage().startsWith(
            kInProgress + ": acquisizione prima nota, clienti e fornitori avviata dall'utente MARIO alle "))
            << e.userMessage().toStdString();
    }
}

TEST(ArchiveRunLock, TheTableIsAddedToAnArchiveThatLacksItAndReadOnlyRunsTakeNoLock) {
    Archive a;
    auto tableCount = [&] {
        firebird::Transaction read(a.db);
        return firebird::Statement(read, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                         "'BLOCCOELABORAZIONI'")
            .scalar()
            .toInt();
    };
    // A ReadOnly run takes no lock, so the lock table is not created.
    runs::Run(a.context, {"esportazione", CommitMode::ReadOnly}).execute([](runs::Run&) {});
    EXPECT_EQ(tableCount(), 0);
    // A run in the default mode creates the lock table; afterwards it holds the rows BLOCCO and
    // TITOLARE.
    runs::Run(a.context, {"acquisizione"}).execute([](runs::Run&) {});
    EXPECT_EQ(tableCount(), 1);
    firebird::Transaction read(a.db);
    EXPECT_EQ(firebird::Statement(
                  read, "SELECT LIST(RIGA, ',') FROM (SELECT RIGA FROM BLOCCOELABORAZIONI ORDER BY 1)")
                  .scalar()
                  .toString(),
              "BLOCCO,TITOLARE");
}
