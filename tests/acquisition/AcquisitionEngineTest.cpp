// The window's work without the window: opening steps, preliminary checks, "Acquisisci
// Tutto", the message at the end, and a run stopped by a lock held by another user.
#include "AcquisitionFixture.h"
#include "platform/firebird/Statement.h"
#include "platform/paradox/TableWriter.h"
#include "runs/ArchiveRunLock.h"
#include "runs/RunError.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <iostream>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;
using ui::MessageKind;

namespace {

// Every registration built on this day falls inside the "01/01/2024"–"31/12/2024" period that the
// tests pass to the engine, so it is always within range.
const QDate kDay(2024, 3, 5);

// Keeps only the kind and text of a message, so that whole sequences of messages can be compared
// with EXPECT_EQ. The defaulted == compares both members.
struct Shown {
    MessageKind kind;
    QString text;
    bool operator==(const Shown&) const = default;
};

// Copies the kind and text of each message the scripted interface recorded, in the order they were
// shown.
std::vector<Shown> shown(const ui::ScriptedUserInterface& ui) {
    std::vector<Shown> r;
    for (const auto& s : ui.shown())
        r.push_back({s.kind, s.text});
    return r;
}

// It sits in the same namespace as Shown, so gtest finds it by argument-dependent lookup. A failed
// comparison then prints each message as "kind: text" instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << ui::kindName(s.kind).toStdString() << ": " << s.text.toStdString();
}

} // namespace

// The cases fix a rule. An empty date, folder or archive is always reported, even after an earlier
// problem. A folder or archive that is set but does not exist is reported only when nothing before
// it failed. The final date is not checked once the initial one is missing. Years must lie in
// 1900–2099. The confirmation appears only when every check passes.
TEST(ControlliPreliminari, MessagesFollowTheirOrderAndWhoSpeaks) {
    const Shown dataIniziale{MessageKind::Information, "Si prega di impostare una data iniziale"};
    const Shown dataFinale{MessageKind::Information, "Si prega di impostare una data finale"};
    const Shown cartella{MessageKind::Warning, "Directory di lavoro impostata non valida"};
    const Shown archivio{MessageKind::Warning, "Posizione archivio impostata non valida"};
    const Shown conferma{MessageKind::Confirmation, "Procedere con l'acquisizione?"};
    const Shown annoIniziale{
        MessageKind::Information,
        QString::fromUtf8(
            "La data iniziale impostata non è valida: l'anno deve essere compreso tra il 1900 e il 2099")};
    // Each case gives both dates as typed, the state of the folder and archive, the exact messages
    // expected, and whether ControlliPreliminari returns true.
    struct Case {
        const char* name;
        QString from, to;
        int folder;  // 0 empty, 1 missing, 2 valid
        int archive; // 0 empty, 1 missing, 2 valid
        std::vector<Shown> expected;
        bool passes;
    } cases[] = {
        {"all valid", "01/01/2024", "31/12/2024", 2, 2, {conferma}, true},
        {"nothing set: empty parameters always speak",
         "",
         "",
         0,
         0,
         {dataIniziale, cartella, archivio},
         false},
        {"no final date", "01/01/2024", "", 2, 2, {dataFinale}, false},
        {"no dates: the final one is not asked", "", "", 2, 2, {dataIniziale}, false},
        {"wrong folder and archive after a missing date stay silent",
         "",
         "31/12/2024",
         1,
         1,
         {dataIniziale},
         false},
        {"wrong folder: the wrong archive stays silent", "01/01/2024", "31/12/2024", 1, 1, {cartella}, false},
        {"wrong archive", "01/01/2024", "31/12/2024", 2, 1, {archivio}, false},
        {"wrong folder, empty archive", "01/01/2024", "31/12/2024", 1, 0, {cartella, archivio}, false},
        {"a date that is not a date",
         "31/02/2024",
         "31/12/2024",
         2,
         2,
         {{MessageKind::Information, QString::fromUtf8("La data iniziale impostata non è valida")}},
         false},
        {"a year of one digit", "01/01/0001", "31/12/2024", 2, 2, {annoIniziale}, false},
        {"a year of six digits", "01/01/200001", "31/12/2024", 2, 2, {annoIniziale}, false},
        {"the last year", "01/01/2099", "31/12/2099", 2, 2, {conferma}, true},
        {"a final date after 2099",
         "01/01/2024",
         "01/01/2100",
         2,
         2,
         {{MessageKind::Information,
           QString::fromUtf8(
               "La data finale impostata non è valida: l'anno deve essere compreso tra il 1900 e il "
               "2099")}},
         false},
        {"the initial date after the final one",
         "31/12/2024",
         "01/01/2024",
         2,
         2,
         {{MessageKind::Information,
           QString::fromUtf8("La data iniziale impostata è successiva alla data finale")}},
         false},
    };
    // Each case gets a fresh fixture, so parameters and recorded messages from the previous case
    // do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcquisitionFixture f;
        // The valid paths are saved before being overwritten, because the "missing" variants are
        // built from them.
        const QString folder = f.parameters.directoryDiLavoro;
        const QString archive = f.parameters.archivio;
        // Case 1 appends a folder name to the valid one, so only its existence differs. For
        // example, the working folder plus "manca\\" names a folder that is never created.
        f.parameters.directoryDiLavoro = c.folder == 0 ? "" : c.folder == 1 ? folder + "manca\\" : folder;
        f.parameters.archivio = c.archive == 0 ? "" : c.archive == 1 ? archive + ".manca" : archive;
        // A false return must come with the listed messages and no confirmation. A true return
        // comes only after the confirmation has been shown.
        EXPECT_EQ(f.engine().ControlliPreliminari(c.from, c.to), c.passes);
        // The whole sequence is compared, so an extra, missing or reordered message fails the
        // case.
        EXPECT_EQ(shown(f.ui), c.expected);
    }
}

namespace {

// Runs an action when the progress of a run reaches a percentage (between two registrations).
class ProgressTrigger : public ui::ProgressSink {
public:
    ProgressTrigger(int percent, std::function<void()> action)
        : m_percent(percent), m_action(std::move(action)) {}
    void setRange(qint64) override {}
    void setStatus(const QString&) override {}
    // The action fires at most once, on the first value at or above the threshold. Clearing it
    // turns later values into no-ops. setRange is ignored, so the values are compared exactly as
    // given.
    void setValue(qint64 value) override {
        if (value >= m_percent && m_action) {
            m_action();
            m_action = nullptr;
        }
    }

private:
    // This is the threshold compared with each value passed to setValue.
    int m_percent;
    // This is the action still to run; it is empty once it has fired.
    std::function<void()> m_action;
};

} // namespace

namespace {

// A company with one registration and the log and memo of an earlier run.
void writeEarlierRun(AcquisitionFixture& f) {
    // The Log folder must exist before the old log file can be opened inside it.
    QDir().mkpath(f.hostFolder() + "/Log");
    QFile old(f.logPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These exact bytes, including CRLF, are the marker that later checks compare byte for byte to
    // prove the log was not rewritten.
    old.write("vecchio\r\n");
    old.close();
    // This memo line plays the same role for the window's memo.
    f.memo.lines << "riga vecchia";
    // One header and one journal line for R1, so a run that does start has exactly one
    // registration to acquire.
    writePnota(f.workingFolder(), {registration("R1", kDay, "1")});
    writePnotamov(f.workingFolder(), {journalLine("R1", 1)});
}

} // namespace

// The previous run's log and memo go only when a run starts: not when a check fails, not
// when the answer is No.
TEST(ControlliPreliminari, AnActionThatDoesNotStartLeavesThePreviousLog) {
    // Each case makes the action stop before starting: either the user answers No, or a date check
    // fails.
    struct Case {
        const char* what;
        QString from;
        bool answer;
        QStringList shown;
    } cases[] = {
        {"the answer is No", "01/01/2024", false, {"Procedere con l'acquisizione?"}},
        {"an invalid date",
         "01/01/0001",
         true,
         {QString::fromUtf8(
             "La data iniziale impostata non è valida: l'anno deve essere compreso tra il 1900 e il "
             "2099")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcquisitionFixture f;
        writeEarlierRun(f);
        // The queued answer is consumed by "Procedere con l'acquisizione?". In the invalid-date
        // case the check fails first, so the question is never asked and the queued answer goes
        // unused.
        f.ui.queueConfirmation(c.answer);
        const ActionOutcome outcome =
            f.engine().AcquisisciPrimaNota(c.from, "31/12/2024", JournalMode::WithChecks);
        // The earlier run's memo, log and empty PNOTA must all survive. Clearing them is part of
        // starting a run.
        EXPECT_FALSE(outcome.ran);
        EXPECT_EQ(f.memo.lines, QStringList{"riga vecchia"});
        EXPECT_EQ(f.logBytes(), QByteArray("vecchio\r\n"));
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "0");
        EXPECT_EQ(f.ui.texts(), c.shown);
    }
}

// Another user's run holds the archive: this one is refused before anything, naming the
// other user, and goes through once the other run ends.
TEST(RunLock, AnActionRefusedByAnotherRunNamesItAndTouchesNothing) {
    AcquisitionFixture f;
    writeEarlierRun(f);
    // A second attachment to the same archive stands in for another workstation. Its no-wait
    // transaction holds the run lock that the engine will meet.
    firebird::Attachment other;
    other.connect(f.archivePath(), {});
    firebird::Transaction otherTransaction(other, firebird::TransactionParameters::concurrencyNoWait());
    // The lock is registered under a user and computer name. Entering with a description marks a
    // run in progress until leave() is called.
    runs::ArchiveRunLock mario(otherTransaction, {"MARIO", "PC-UFFICIO"});
    mario.enter("acquisizione prima nota");

    // Lucia's engine reports its progress to a trigger that lets Mario try while she runs.
    QString refusedForMario;
    // The engine reports progress here during its second run. At 50% the other lock tries to enter
    // and is expected to throw RunError, whose user message is saved for the check below.
    ProgressTrigger whileRunning(50, [&] {
        try {
            mario.enter("acquisizione clienti");
        } catch (const runs::RunError& e) {
            refusedForMario = e.userMessage();
        }
    });
    f.progressSink = &whileRunning;
    AcquisitionEngine& lucia = f.engine();
    // The engine records this user name in its own lock, which is how the refusal shown to the
    // other lock names it.
    lucia.setUserName("LUCIA");
    // The first attempt is refused while the other lock is held, so the trigger never fires: no
    // progress is reported.
    const ActionOutcome refused = lucia.AcquisisciTutto("01/01/2024", "31/12/2024", {});
    EXPECT_FALSE(refused.ran);
    // Exactly two messages are shown, the last one an error.
    ASSERT_EQ(f.ui.shown().size(), 2u);
    EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Error);
    // Only the start of the message is compared, because it ends with the time at which the other
    // run began.
    EXPECT_TRUE(f.ui.texts().last().startsWith(QString::fromUtf8(
        "Un'altra elaborazione è in corso sull'archivio di questa ditta: acquisizione prima nota "
        "avviata dall'utente MARIO sul computer PC-UFFICIO alle ")))
        << f.ui.texts().last().toStdString();
    EXPECT_EQ(f.logBytes(), QByteArray("vecchio\r\n"));
    EXPECT_EQ(f.memo.lines, QStringList{"riga vecchia"});
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "0");
    // The technical log must record that the run was refused.
    EXPECT_TRUE(f.technicalText().contains("rifiutata")) << f.technicalText().toStdString();

    // While Lucia's action runs, Mario is refused and told it is hers.
    mario.leave();
    f.ui.clear();
    // AcquisisciTutto also reads CLIENTI and FORNITO. The customers table holds C1 and the
    // suppliers table is empty.
    writeClienti(f.workingFolder(), {counterpart("C1")});
    writeFornito(f.workingFolder(), {});
    const ActionOutcome done = lucia.AcquisisciTutto("01/01/2024", "31/12/2024", {});
    EXPECT_TRUE(done.ran);
    // The only registration is R1, written by writeEarlierRun.
    EXPECT_EQ(done.journal->acquired, 1);
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
    // The lock taken for the whole action describes all three parts in one text. The refusal
    // caught by the trigger quotes that text.
    EXPECT_TRUE(
        refusedForMario.contains("acquisizione prima nota, clienti e fornitori avviata dall'utente LUCIA"))
        << refusedForMario.toStdString();
    // A run that starts replaces the previous log, so the old marker is gone.
    EXPECT_FALSE(f.logText().contains("vecchio"));
    // Entering succeeds only because the engine released its lock when the action ended.
    mario.enter("acquisizione clienti"); // free again once the action ended
    mario.leave();
}

// The log cannot be written: the run goes on, and its end message says so once instead of
// pointing to a file that is not there; the cause goes to the technical log.
TEST(LogWriteFailure, TheEndMessageSaysSoOnceAndTheRunsResultStands) {
    // Each case spoils the log's location in a different way before an ordinary journal run. The
    // acquisition itself must still succeed.
    struct Case {
        const char* what;
        std::function<bool(AcquisitionFixture&)> spoil; // false: cannot be done here
        bool technicalLogWritable;                      // the technical log lies in the same folder
    } cases[] = {
        {"a folder where the file should be",
         [](AcquisitionFixture& f) {
             // A directory at the exact path of the log file makes opening the file for writing
             // fail.
             EXPECT_TRUE(QDir().mkpath(f.logPath()));
             return true;
         },
         true},
        {"a file where the folder should be",
         [](AcquisitionFixture& f) {
             // An empty file named Log occupies the folder's path, so the folder cannot be
             // created. The technical log, which lives in the same folder, cannot be written
             // either.
             QFile file(f.hostFolder() + "/Log");
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return true;
         },
         false},
        {"a full disk (a small memory file system, where it can be mounted)",
         [](AcquisitionFixture& f) {
             const QString folder = f.hostFolder() + "/Log";
             QDir().mkpath(folder);
             // Mounting normally needs privileges. A nonzero exit status means this case cannot be
             // reproduced here and is skipped.
             if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) != 0)
                 return false;
             QFile filler(folder + "/riempimento");
             if (!filler.open(QIODevice::WriteOnly))
                 return false;
             // Writing 256 KiB into a 64 KiB file system leaves no space, so the log write that
             // follows fails.
             filler.write(QByteArray(256 * 1024, 'x'));
             filler.close();
             return true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcquisitionFixture f;
        // The destructor runs at the end of every iteration, including skipped ones. Its exit
        // status is ignored, so it also covers folders that were never mounted.
        struct Unmount {
            QString folder;
            ~Unmount() { QProcess::execute("umount", {"-q", folder}); }
        } unmount{f.hostFolder() + "/Log"};
        // A skipped case prints a note and moves on. It does not fail the test.
        if (!c.spoil(f)) {
            std::cout << "skipped here: " << c.what << "\n";
            continue;
        }
        writePnota(f.workingFolder(), {registration("R1", kDay, "1")});
        writePnotamov(f.workingFolder(), {journalLine("R1", 1)});
        const ActionOutcome outcome =
            f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
        // The failed log write must not turn into a failure of the run or change its counts.
        EXPECT_FALSE(outcome.hasFailures());
        EXPECT_EQ(outcome.journal->acquired, 1);
        // The memo still receives the summary, since the window is now the only place the log
        // lines appear.
        EXPECT_TRUE(f.memo.lines.contains("Totale record acquisiti: 1"));
        // The end message appears once, as a single text naming the log path from the parameters.
        // It replaces the usual pointer to the file.
        EXPECT_EQ(
            f.ui.texts(),
            (QStringList{"Procedere con l'acquisizione?",
                         QString::fromUtf8("Elaborazione completata\nAttenzione: non è stato "
                                           "possibile scrivere il file di log ") +
                             f.parameters.logAcquisizioni + ": le righe del log sono solo nella finestra."}));
        EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Warning);
        // The cause is written to the technical log exactly once, and only when that log's folder
        // is still writable.
        if (c.technicalLogWritable) {
            EXPECT_EQ(f.technicalText().count("log acquisizioni: "), 1) << f.technicalText().toStdString();
        }
    }
}

// The host is writing a table the action reads (its lock file is beside it): the user is
// warned and asked whether to go on, No being the default; tables the action does not read
// do not matter.
TEST(HeldSourceTable, TheUserIsAskedAndNoLeavesEverythingAsItWas) {
    // This is the exact question expected for a single held table. It names PNOTAMOV.DB because
    // the lock files in the cases sit beside that table.
    const QString question = QString::fromUtf8(
        "La tabella PNOTAMOV.DB è in uso in scrittura da un'altra applicazione: i dati acquisiti ora "
        "potrebbero essere incompleti.\nSi consiglia di chiudere le applicazioni Tolvena e di ripetere "
        "l'acquisizione.\nProcedere comunque con l'acquisizione?");
    struct Case {
        const char* what;
        QString lockFile;           // under the working folder
        std::optional<bool> answer; // nothing: the default answer
        QStringList shown;
        bool ran;
    } cases[] = {
        {"held, default answer",
         "/PNOTA/PNOTAMOV/PNOTAMOV.LCK",
         std::nullopt,
         {"Procedere con l'acquisizione?", question},
         false},
        {"held, No",
         "/PNOTA/PNOTAMOV/pnotamov.lck",
         false,
         {"Procedere con l'acquisizione?", question},
         false},
        {"held, Yes",
         "/PNOTA/PNOTAMOV/PNOTAMOV.LCK",
         true,
         {"Procedere con l'acquisizione?", question, "Elaborazione completata"},
         true},
        {"a table it does not read",
         "/CLIENTI/CLIENTI.LCK",
         std::nullopt,
         {"Procedere con l'acquisizione?", "Elaborazione completata"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcquisitionFixture f;
        writeEarlierRun(f);
        writeClienti(f.workingFolder(), {counterpart("C1")});
        // An empty lock file beside the table is enough for the table to count as held. The "No"
        // case uses a lower-case name, so the detection ignores letter case.
        QFile lock(f.workingFolder() + c.lockFile);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.close();
        // The first answer goes to the opening question. The second, when given, goes to the
        // held-table question. Without it, that question's default answer applies, and the
        // expectation that the run does not happen shows that the default is No.
        f.ui.queueConfirmation(true); // "Procedere con l'acquisizione?"
        if (c.answer)
            f.ui.queueConfirmation(*c.answer);
        const ActionOutcome outcome =
            f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
        EXPECT_EQ(outcome.ran, c.ran);
        EXPECT_EQ(f.ui.texts(), c.shown);
        // Only a run that starts acquires R1, so PNOTA holds either one row or none.
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), c.ran ? "1" : "0");
        // A run refused at this question behaves like one that never started: the old log and memo
        // stay. The technical log names the held table and its lock file.
        if (!c.ran) {
            EXPECT_EQ(f.logBytes(), QByteArray("vecchio\r\n"));
            EXPECT_EQ(f.memo.lines, QStringList{"riga vecchia"});
            EXPECT_TRUE(f.technicalText().contains("PNOTAMOV.DB in uso: file di blocco"))
                << f.technicalText().toStdString();
        }
    }
}

// Each action asks about the tables it reads, all of them in one question.
TEST(HeldSourceTable, EachActionLooksAtTheTablesItReads) {
    // Each case names the tables, in order, that its action is expected to list in the question.
    struct Case {
        const char* what;
        std::function<ActionOutcome(AcquisitionEngine&)> action;
        QString held;
    } cases[] = {
        {"customers",
         [](AcquisitionEngine& e) { return e.AcquisisciClienti("01/01/2024", "31/12/2024", {}); },
         "CLIENTI.DB"},
        {"suppliers",
         [](AcquisitionEngine& e) { return e.AcquisisciFornitori("01/01/2024", "31/12/2024", {}); },
         "FORNITO.DB"},
        {"everything", [](AcquisitionEngine& e) { return e.AcquisisciTutto("01/01/2024", "31/12/2024", {}); },
         "PNOTA.DB, PNOTAMOV.DB, CLIENTI.DB, FORNITO.DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AcquisitionFixture f;
        writeEarlierRun(f);
        writeClienti(f.workingFolder(), {counterpart("C1")});
        writeFornito(f.workingFolder(), {});
        AcquisitionEngine& engine = f.engine();
        // The lock check is replaced by one that reports every table as held, so the question must
        // list every table the action reads.
        engine.setSourceLockCheck([](const paradox::TableFiles&) {
            return paradox::LockStatus{true, "bloccata"};
        });
        // No answer is queued and the action does not run. The question is the last of two
        // messages shown.
        EXPECT_FALSE(c.action(engine).ran);
        ASSERT_EQ(f.ui.texts().size(), 2);
        // The article is chosen from the expected list: one table reads "La tabella", several read
        // "Le tabelle". The trailing space proves the list ends there. For example, "CLIENTI.DB "
        // rules out "CLIENTI.DB, FORNITO.DB".
        EXPECT_TRUE(f.ui.texts().last().startsWith((c.held.contains(',') ? "Le tabelle " : "La tabella ") +
                                                   c.held + QString::fromUtf8(" ")))
            << f.ui.texts().last().toStdString();
        EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Confirmation);
    }
}

TEST(OpeningTheWindow, PeriodOfTheJournalAndTheHostsCustomerFlag) {
    AcquisitionFixture f;
    QString problem;
    // Before any PNOTA table exists there is no period, and the problem text is filled in.
    EXPECT_FALSE(f.engine().PeriodoPrimaNota(&problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(f.engine().CliForGestitiInArchivio()); // no INIPXFB.DB: the buttons stay enabled

    // An existing but empty table still gives a period, with empty dates.
    writePnota(f.workingFolder(), {});
    auto empty = f.engine().PeriodoPrimaNota();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->dataIniziale, "");
    // The dates are deliberately out of order. The period is the earliest and latest date over all
    // rows: 30/11/2023 from R2 and 02/05/2024 from R1. It is not taken from the first and last
    // rows.
    writePnota(f.workingFolder(),
               {registration("R1", QDate(2024, 5, 2), "1"), registration("R2", QDate(2023, 11, 30), "2"),
                registration("R3", QDate(2024, 1, 9), "3")});
    auto period = f.engine().PeriodoPrimaNota();
    ASSERT_TRUE(period);
    EXPECT_EQ(period->dataIniziale, "30/11/2023");
    EXPECT_EQ(period->dataFinale, "02/05/2024");

    // The flag is read from the host's INIPXFB table: the value "1" gives true and "0" gives
    // false.
    writeInipxfb(f.workingFolder(), "1");
    EXPECT_TRUE(f.engine().CliForGestitiInArchivio());
    writeInipxfb(f.workingFolder(), "0");
    EXPECT_FALSE(f.engine().CliForGestitiInArchivio());
}

// A column of an inexact type (DOUBLE PRECISION or INTEGER) is upgraded with a message. A DECIMAL
// column of any scale is left as it is, silently.
TEST(OpeningTheWindow, CambioBecomesAnExactDecimalWhateverItsType) {
    struct Case {
        const char* type;
        bool upgraded;
    } cases[] = {
        {"DOUBLE PRECISION", true}, {"INTEGER", true}, {"DECIMAL(15,2)", false}, {"DECIMAL(15,3)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AcquisitionFixture f;
        // The column is rebuilt with the case's type and moved back to position 16. ALTER POSITION
        // counts from 1, while RDB$FIELD_POSITION counts from 0, so the check below expects 15.
        f.execute("ALTER TABLE PNOTA DROP CAMBIO");
        f.execute(QString("ALTER TABLE PNOTA ADD CAMBIO %1").arg(c.type));
        f.execute("ALTER TABLE PNOTA ALTER CAMBIO POSITION 16");
        // One value and one NULL verify that the conversion keeps both.
        f.execute("INSERT INTO PNOTA (CODICEINTERNO, CAMBIO) VALUES ('R1', 1936)");
        f.execute("INSERT INTO PNOTA (CODICEINTERNO, CAMBIO) VALUES ('R2', NULL)");
        f.transaction->commit(); // the window's transaction sees the new column
        f.engine().AggiornaCampoCambio();
        if (c.upgraded)
            EXPECT_EQ(f.ui.texts(),
                      QStringList{QString::fromUtf8("Campo CAMBIO da aggiornare. Verrà aggiornato ora")});
        else
            EXPECT_TRUE(f.ui.texts().isEmpty());
        // After the upgrade the column must still sit at its original position.
        EXPECT_EQ(
            f.rows("SELECT RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PNOTA' "
                   "AND RDB$FIELD_NAME = 'CAMBIO'"),
            QStringList{"15"});
        // Rows come back as "code|value", with a comma as the decimal separator. An upgraded
        // column shows three decimals, "1936,000". DECIMAL(15,2) keeps its own "1936,00".
        EXPECT_EQ(
            f.rows("SELECT CODICEINTERNO, CAMBIO FROM PNOTA ORDER BY 1"),
            (QStringList{c.upgraded ? "R1|1936,000"
                                    : QString("R1|1936,") + (QString(c.type).endsWith("2)") ? "00" : "000"),
                         "R2|<null>"}));
        f.ui.clear();
        f.engine().AggiornaCampoCambio(); // once is enough
        EXPECT_TRUE(f.ui.texts().isEmpty());
    }
}

TEST(OpeningTheWindow, AFailedCambioUpgradeSaysSoAndLeavesTheColumn) {
    AcquisitionFixture f;
    f.execute("ALTER TABLE PNOTA DROP CAMBIO");
    f.execute("ALTER TABLE PNOTA ADD CAMBIO DOUBLE PRECISION");
    // The view depends on the column, so the upgrade cannot drop it.
    f.execute("CREATE VIEW CAMBI AS SELECT CAMBIO FROM PNOTA"); // a dependency the drop cannot pass
    f.transaction->commit();
    f.engine().AggiornaCampoCambio();
    // The announcement comes first, then an error message once the upgrade fails.
    EXPECT_EQ(f.ui.texts(),
              (QStringList{QString::fromUtf8("Campo CAMBIO da aggiornare. Verrà aggiornato ora"),
                           "Errore interno durante l'aggiornamento del campo CAMBIO di PNOTA"}));
    EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Error);
    // Exactly one column whose name starts with CAMBIO remains: the original. No second
    // CAMBIO-named column is left behind.
    EXPECT_EQ(f.rows("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PNOTA' "
                     "AND RDB$FIELD_NAME STARTING WITH 'CAMBIO'"),
              QStringList{"CAMBIO"});
}

namespace {

// A journal of four registrations, the third with a line the archive refuses, naming
// customers C1, C2 and supplier F1.
void writeCompany(AcquisitionFixture& f) {
    // R2 overrides the customer with C2. R4 falls on the next day, clears the customer and names
    // supplier F1.
    writePnota(f.workingFolder(),
               {registration("R1", kDay, "1"), registration("R2", kDay, "2", {{"CodiceCliente", "C2"}}),
                registration("R3", kDay, "3"),
                registration("R4", kDay.addDays(1), "4",
                             {{"CodiceCliente", QVariant()}, {"CodiceFornitore", "F1"}})});
    // Only R3's line carries "ROTTO". It is refused only in tests that add a constraint against
    // it.
    writePnotamov(f.workingFolder(), {journalLine("R1", 1), journalLine("R2", 1),
                                      journalLine("R3", 1, {{"Conto", "ROTTO"}}), journalLine("R4", 1)});
    writeClienti(f.workingFolder(), {counterpart("C1"), counterpart("C2")});
    writeFornito(f.workingFolder(), {counterpart("F1")});
}

} // namespace

TEST(AcquisisciTutto, GoesOnToCustomersAndSuppliersAfterFailedRegistrationsAndSaysSo) {
    AcquisitionFixture f;
    // The constraint makes the archive reject R3's line, so exactly one registration fails.
    f.execute("ALTER TABLE PNOTAMOV ADD CONSTRAINT RIGA_NON_ROTTA CHECK (CONTO <> 'ROTTO')");
    writeCompany(f);
    const ActionOutcome outcome = f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});
    ASSERT_TRUE(outcome.journal && outcome.customers && outcome.suppliers);
    // R3 fails while the other three are stored. Customers and suppliers are still processed
    // afterwards.
    EXPECT_EQ(outcome.journal->acquired, 3);
    EXPECT_EQ(outcome.journal->failed, 1);
    EXPECT_EQ(outcome.customers->acquired, 2);
    EXPECT_EQ(outcome.suppliers->acquired, 1);
    // The end message counts the failed registration and points to the log file named in the
    // parameters.
    EXPECT_EQ(f.ui.texts(),
              (QStringList{"Procedere con l'acquisizione?",
                           QString::fromUtf8("Elaborazione completata con errori:\n- 1 registrazione di "
                                             "prima nota non acquisita\nIl dettaglio è nel file ") +
                               f.parameters.logAcquisizioni}));
    const QString log = f.logText();
    EXPECT_TRUE(log.contains("Riepilogo acquisizione Prima Nota:"));
    EXPECT_TRUE(log.contains("Riepilogo acquisizione Clienti:"));
    // The suppliers' summary is the last part written. The log ends with its final line followed
    // by a line holding a single space.
    EXPECT_TRUE(log.endsWith("Totale fornitori riconosciuti per schede carburanti: 0\r\n \r\n"));

    // Once the archive accepts the line, a second run completes the journal.
    f.execute("ALTER TABLE PNOTAMOV DROP CONSTRAINT RIGA_NON_ROTTA");
    f.ui.clear();
    const ActionOutcome again = f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});
    // Only R3 is new in the second run. The three stored earlier, and both customers, count as
    // already present.
    EXPECT_EQ(again.journal->acquired, 1);
    EXPECT_EQ(again.journal->alreadyPresent, 3);
    EXPECT_EQ(again.customers->alreadyPresent, 2);
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
}

TEST(AcquisisciTutto, WithoutFailuresTheEndMessageIsElaborazioneCompletata) {
    AcquisitionFixture f;
    writeCompany(f);
    const ActionOutcome outcome = f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});
    // Without the constraint all four registrations go in, and the end message is information
    // rather than an error.
    EXPECT_EQ(outcome.journal->acquired, 4);
    EXPECT_FALSE(outcome.hasFailures());
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
    EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Information);
}

TEST(LockHeldByAnotherUser, StopsTheRunWithTheItalianMessageAndLosesNothing) {
    AcquisitionFixture f;
    QList<Row> headers, lines;
    // Six registrations on consecutive days, each with two journal lines.
    for (int i = 1; i <= 6; ++i) {
        const QString code = QString("R%1").arg(i);
        headers << registration(code, kDay.addDays(i), QString::number(i));
        lines << journalLine(code, 1) << journalLine(code, 2);
    }
    writePnota(f.workingFolder(), headers);
    writePnotamov(f.workingFolder(), lines);

    // Half way through the run another user starts reading the journal lines in a
    // transaction that locks the tables it reads (consistency) until it ends.
    firebird::Attachment other;
    other.connect(f.archivePath(), {});
    std::unique_ptr<firebird::Transaction> held;
    // Reaching 50% opens the blocking transaction on the other attachment. The SELECT is what
    // makes it take the table.
    ProgressTrigger trigger(50, [&] {
        held = std::make_unique<firebird::Transaction>(
            other, firebird::TransactionParameters::fromNames({"isc_tpb_consistency", "isc_tpb_nowait"}));
        firebird::Statement(*held, "SELECT COUNT(*) FROM PNOTAMOV").scalar();
    });
    f.progressSink = &trigger;

    // One registration per batch, so that the lock can be taken between two of them.
    const ActionOutcome outcome =
        f.engine({1, 60000}).AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    ASSERT_TRUE(outcome.journal);
    ASSERT_TRUE(held);
    // R1–R3 are stored and one registration is counted as failed. The technical log is printed if
    // the run was not stopped.
    EXPECT_TRUE(outcome.journal->stopped) << f.technicalText().toStdString();
    EXPECT_EQ(outcome.journal->acquired, 3);
    EXPECT_EQ(outcome.journal->failed, 1);
    EXPECT_EQ(outcome.journal->processed, 3);
    ASSERT_EQ(f.ui.shown().back().kind, MessageKind::Error);
    // The stop message combines three parts: the lock warning, the statement that saved data is
    // kept and a repeat completes the run, and the failure count with the log path.
    EXPECT_EQ(f.ui.texts().last(),
              QString::fromUtf8(
                  "Attenzione: altri utenti stanno lavorando su questi dati. Riprovare in un secondo "
                  "momento.\nL'acquisizione è stata interrotta: i dati già acquisiti sono stati salvati e "
                  "ripetendo l'acquisizione si completa.\n- 1 registrazione di prima nota non acquisita\n"
                  "Il dettaglio è nel file ") +
                  f.parameters.logAcquisizioni);
    EXPECT_TRUE(
        f.memo.lines.contains("Acquisizione interrotta: Attenzione: altri utenti stanno lavorando su questi "
                              "dati. Riprovare in un secondo momento."));
    // What was acquired before the lock is kept, each registration whole; the stopped one is undone.
    EXPECT_EQ(f.rows("SELECT CODICEINTERNO FROM PNOTA ORDER BY 1"), (QStringList{"R1", "R2", "R3"}));
    // Six lines means three registrations with both of their lines each. The stopped registration
    // left no lines behind.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTAMOV"), "6");

    // Rolling back and disconnecting removes the block. The next run reports to no progress sink.
    held->rollback(); // the other user ends
    held.reset();
    other.disconnect();
    f.progressSink = nullptr;
    f.ui.clear();
    const ActionOutcome again =
        f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    // The repeat acquires R4–R6, finds R1–R3 already present, and brings the lines to 12.
    EXPECT_EQ(again.journal->acquired, 3);
    EXPECT_EQ(again.journal->alreadyPresent, 3);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTAMOV"), "12");
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata");
}

TEST(LockHeldByAnotherUser, StopsTheCustomersAndAcquisisciTuttoDoesNotGoOn) {
    AcquisitionFixture f;
    writePnota(f.workingFolder(), {registration("R1", kDay, "1")});
    writePnotamov(f.workingFolder(), {journalLine("R1", 1)});
    writeClienti(f.workingFolder(), {counterpart("C1")});
    writeFornito(f.workingFolder(), {});
    firebird::Attachment other;
    other.connect(f.archivePath(), {});
    // The journal lines are held before the run starts. The journal part stops, and
    // AcquisisciTutto runs neither customers nor suppliers, so both outcomes stay empty.
    firebird::Transaction held(
        other, firebird::TransactionParameters::fromNames({"isc_tpb_consistency", "isc_tpb_nowait"}));
    firebird::Statement(held, "SELECT COUNT(*) FROM PNOTAMOV").scalar();
    const ActionOutcome outcome = f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});
    EXPECT_TRUE(outcome.journal->stopped);
    EXPECT_FALSE(outcome.customers);
    EXPECT_FALSE(outcome.suppliers);
    held.rollback();

    // This time CLIENTI is held instead. The journal completes and the customers part stops with
    // one failure, so suppliers are again skipped.
    firebird::Transaction heldCustomers(
        other, firebird::TransactionParameters::fromNames({"isc_tpb_consistency", "isc_tpb_nowait"}));
    firebird::Statement(heldCustomers, "SELECT COUNT(*) FROM CLIENTI").scalar();
    f.ui.clear();
    const ActionOutcome tutto = f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});
    EXPECT_EQ(tutto.journal->acquired, 1);
    ASSERT_TRUE(tutto.customers);
    EXPECT_TRUE(tutto.customers->stopped);
    EXPECT_EQ(tutto.customers->failed, 1);
    EXPECT_FALSE(tutto.suppliers);
    // The registration acquired before the customers stopped is kept.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "1");
    EXPECT_EQ(f.ui.shown().back().kind, MessageKind::Error);
    heldCustomers.rollback();
}

TEST(UnreadableSource, AMissingTableOrFieldStopsTheRunBeforeAnyWriteAndSaysWhy) {
    AcquisitionFixture f;
    // PNOTA exists but PNOTAMOV does not. The run stops with an error that names the missing
    // table, writes the summary to the memo and leaves PNOTA empty.
    writePnota(f.workingFolder(), {registration("R1", kDay, "1")});
    const ActionOutcome journal =
        f.engine().AcquisisciPrimaNota("01/01/2024", "31/12/2024", JournalMode::WithChecks);
    EXPECT_TRUE(journal.journal->stopped);
    ASSERT_EQ(f.ui.shown().back().kind, MessageKind::Error);
    EXPECT_TRUE(
        f.ui.texts().last().startsWith(QString::fromUtf8("La tabella PNOTAMOV.DB non è stata trovata")))
        << f.ui.texts().last().toStdString();
    EXPECT_TRUE(f.memo.lines.contains("Riepilogo acquisizione Prima Nota:"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM PNOTA"), "0");

    // A host table without a field the archive needs.
    const QString folder = f.workingFolder() + "/CLIENTI";
    QDir().mkpath(folder);
    paradox::TableOptions keyed;
    keyed.keyFieldCount = 1;
    paradox::TableWriter writer(
        folder, "CLIENTI.DB", {paradox::Field::alpha("Codice", 10), paradox::Field::alpha("Pi", 11)}, keyed);
    writer.append({"C1", "01234560017"});
    writer.finish();
    // A header already in the archive names C1 within the period, which gives the customer
    // acquisition a customer to read.
    f.execute("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO, CODICECLIENTE) "
              "VALUES ('2024-03-05', '1', 'R1', 'C1')");
    f.ui.clear();
    const ActionOutcome customers = f.engine().AcquisisciClienti("01/01/2024", "31/12/2024", {});
    EXPECT_TRUE(customers.customers->stopped);
    // The run stops with a message naming both the missing field and the table, and writes no
    // customer.
    EXPECT_TRUE(f.ui.texts().last().startsWith(
        QString::fromUtf8("Il campo CONTO non è presente nella tabella CLIENTI.DB")))
        << f.ui.texts().last().toStdString();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CLIENTI"), "0");
}
