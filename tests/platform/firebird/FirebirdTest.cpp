/*
 * Runs the database wrappers against real Firebird files created in a temporary folder. The
 * fixture gives each test a new database with one table T. A test opens a Transaction on the
 * Attachment, runs Statements in it, binds values by name or position and reads them back by index
 * or column name. Other tests cover the rewriting of named markers in SQL text, savepoints, a lock
 * conflict between two attachments and scrollable cursors. They also check how Error sorts
 * failures and words its user messages, up to a real full disk.
 */
#include "platform/firebird/Attachment.h"
#include "platform/firebird/SqlParameters.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

using namespace brivalo::firebird;
using brivalo::text::Decimal;

namespace {

class FirebirdTest : public ::testing::Test {
protected:
    // A new file per test and a committed table, so each test starts with T empty. The columns
    // cover text, decimal, date, timestamp, text and binary blobs, double and fixed-length CHAR.
    void SetUp() override {
        path = dir.file("prova.fdb");
        db.create(path, {});
        Transaction ddl(db);
        db.executeImmediate(ddl,
                            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, TESTO VARCHAR(40), "
                            "IMPORTO DECIMAL(15,2), DATA DATE, ISTANTE TIMESTAMP, NOTE BLOB SUB_TYPE TEXT, "
                            "DATI BLOB SUB_TYPE 0, CAMBIO DOUBLE PRECISION, CODICE CHAR(5))");
        ddl.commit();
    }

    brivalo::testing::TempDir dir;
    QString path;
    // Declared after dir, so it is destroyed before dir.
    Attachment db;
};

} // namespace

// Markers become ?, names are upper-cased, a plain ? gets an empty name, and a name used twice
// gets a position each time. Text inside quotes, double-quoted names and both kinds of comment is
// left alone.
TEST(SqlParameters, NamedMarkersBecomePositionalOutsideLiteralsAndComments) {
    PositionalSql p =
        toPositional("SELECT ':X', \"A:B\" FROM T -- :C\nWHERE A=:Uno AND B=? /* :D */ AND C=:uno");
    EXPECT_EQ(p.sql, "SELECT ':X', \"A:B\" FROM T -- :C\nWHERE A=? AND B=? /* :D */ AND C=?");
    EXPECT_EQ(p.names, QStringList({"UNO", "", "UNO"}));
}

TEST(SqlParameters, NamedMarkersBecomeBlockVariablesOutsideLiteralsAndComments) {
    EXPECT_EQ(markersAsVariables("SELECT ':X', \"A:B\" FROM T -- :C\nWHERE A=:Uno /* :D */ INTO :somma"),
              "SELECT ':X', \"A:B\" FROM T -- :C\nWHERE A=:\"UNO\" /* :D */ INTO :\"SOMMA\"");
    int positional = 0;
    // With the prefix B, each plain ? becomes a numbered variable, :"B0", :"B1" and so on, and
    // their count is stored through the last argument.
    EXPECT_EQ(markersAsVariables("SELECT '?', ? FROM T -- ?\nWHERE A=? AND B=:Uno /* ? */", "B", &positional),
              "SELECT '?', :\"B0\" FROM T -- ?\nWHERE A=:\"B1\" AND B=:\"UNO\" /* ? */");
    EXPECT_EQ(positional, 2);
}

TEST_F(FirebirdTest, ABlockTakesEachValueUnchangedAsAParameterOfItsType) {
    // A text with a quote, a marker and characters outside ASCII, a date, a decimal of three
    // digits, an integer beyond 32 bits.
    const QList<QPair<QString, QVariant>> values = {
        {"TESTO", QString::fromUtf8("l'IVA :DATA € à")},
        {"DATA", QDate(2024, 2, 29)},
        {"IMPORTO", QVariant::fromValue(*Decimal::parse("-1234,567"))},
        {"NUMERO", qint64(9000000000)}};
    QStringList parameters;
    for (const auto& [name, value] : values)
        parameters << name + " " + blockParameterType(value) + "=:" + name;
    const QString body = "RETURNS (T VARCHAR(40), D DATE, I NUMERIC(18,3), N BIGINT) AS BEGIN\n"
                         "T=:TESTO; D=:DATA; I=:IMPORTO; N=:NUMERO+1; SUSPEND;\nEND";
    Transaction tr(db);
    // markersAsVariables turns :TESTO and the other markers in the body into quoted block
    // variables.
    Statement block(tr, "EXECUTE BLOCK (" + parameters.join(",") + ")\n" + markersAsVariables(body));
    for (const auto& [name, value] : values)
        block.bind(name, value);
    ASSERT_TRUE(block.next());
    EXPECT_EQ(block.text(0), QString::fromUtf8("l'IVA :DATA € à"));
    EXPECT_EQ(block.value(1).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(block.value(2).value<Decimal>(), *Decimal::parse("-1234,567"));
    // 9000000000 + 1 is computed on the server and comes back exactly.
    EXPECT_EQ(block.value(3).toLongLong(), 9000000001);
}

TEST_F(FirebirdTest, ValuesRoundTripThroughBoundParameters) {
    Transaction tr(db, TransactionParameters::concurrencyNoWait());
    Statement ins(tr, "INSERT INTO T (ID, TESTO, IMPORTO, DATA, ISTANTE, NOTE, DATI, CAMBIO, CODICE) "
                      "VALUES (:ID, :TESTO, :IMPORTO, :DATA, :ISTANTE, :NOTE, :DATI, :CAMBIO, :CODICE)");
    const QString awkward = QString::fromUtf8("l'IVA ´ % -- ; DROP TABLE T; € à");
    // 13 characters repeated 5000 times gives 65000 characters for the text blob.
    const QString longNote = QString::fromUtf8("nota lunga è ").repeated(5000);
    ins.bind("ID", 1);
    ins.bind("TESTO", awkward);
    ins.bind("IMPORTO", QVariant::fromValue(*Decimal::parse("-1234,56")));
    // Year 1 and a timestamp with milliseconds must come back unchanged.
    ins.bind("DATA", QDate(1, 1, 1));
    ins.bind("ISTANTE", QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10, 250)));
    ins.bind("NOTE", longNote);
    ins.bind("DATI", QByteArray("\x00\x01\xFF", 3));
    ins.bind("CAMBIO", 1.2345);
    ins.bind("CODICE", "AB");
    ins.execute();
    EXPECT_EQ(ins.affectedRows(), 1u);
    // After clearBindings the second row binds only three columns, so the others are inserted as
    // NULL.
    ins.clearBindings();
    ins.bind("ID", 2);
    ins.bind("IMPORTO", "1234.5"); // text converts on the server like a quoted literal
    // Read back below as 5 March 2024, so the month comes first.
    ins.bind("DATA", "03/05/2024");
    ins.execute();
    tr.commit();

    Transaction rd(db);
    Statement sel(rd,
                  "SELECT ID, TESTO, IMPORTO, DATA, ISTANTE, NOTE, DATI, CAMBIO, CODICE FROM T ORDER BY ID");
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.value("ID").toLongLong(), 1);
    EXPECT_EQ(sel.value("TESTO").toString(), awkward);
    EXPECT_EQ(sel.value("IMPORTO").value<Decimal>().toString(), "-1234.56");
    EXPECT_EQ(sel.value("DATA").toDate(), QDate(1, 1, 1));
    EXPECT_EQ(sel.value("ISTANTE").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10, 250)));
    EXPECT_EQ(sel.value("NOTE").toString(), longNote);
    EXPECT_EQ(sel.value("DATI").toByteArray(), QByteArray("\x00\x01\xFF", 3));
    EXPECT_DOUBLE_EQ(sel.value("CAMBIO").toDouble(), 1.2345);
    EXPECT_EQ(sel.value("CODICE").toString(), "AB");
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.value("IMPORTO").value<Decimal>().toString(), "1234.50");
    EXPECT_EQ(sel.value("DATA").toDate(), QDate(2024, 3, 5));
    // A NULL column reads as an invalid QVariant.
    EXPECT_FALSE(sel.value("TESTO").isValid());
    EXPECT_TRUE(sel.isNull(1));
    EXPECT_FALSE(sel.next());
}

// Each needle is in exactly one text, so a count of 1 shows that %, ' and -- are matched as plain
// characters.
TEST_F(FirebirdTest, SearchWithMetacharactersFindsExactlyTheMatchingRows) {
    Transaction tr(db);
    Statement ins(tr, "INSERT INTO T (ID, TESTO) VALUES (?, ?)");
    const QStringList texts = {"50% sconto", "O'Brien", "a -- b", "normale"};
    for (int i = 0; i < texts.size(); ++i) {
        // Indexes 0 and 1 bind the two ? in order.
        ins.bind(0, i);
        ins.bind(1, texts[i]);
        ins.execute();
    }
    for (const QString& needle : {QString("%"), QString("'"), QString("--")}) {
        Statement q(tr, "SELECT COUNT(*) FROM T WHERE TESTO CONTAINING :S");
        q.bind("S", needle);
        EXPECT_EQ(q.scalar().toLongLong(), 1) << needle.toStdString();
    }
}

// The same savepoint name is set anew for each row, and rolling back to it undoes only the insert
// of 2.
TEST_F(FirebirdTest, SavepointUndoesOneUnitAndKeepsTheOthers) {
    Transaction tr(db);
    Statement ins(tr, "INSERT INTO T (ID) VALUES (?)");
    for (int id : {1, 2, 3}) {
        tr.savepoint("UNITA");
        ins.bind(0, id);
        ins.execute();
        if (id == 2)
            tr.rollbackToSavepoint("UNITA");
        else
            tr.releaseSavepoint("UNITA");
    }
    tr.commit();
    Transaction rd(db);
    EXPECT_EQ(Statement(rd, "SELECT LIST(ID) FROM T").scalar().toString(), "1,3");
}

// The second attachment's nowait update hits the row the first has updated but not committed, so
// it fails at once instead of waiting.
TEST_F(FirebirdTest, NoWaitConflictCarriesTheLockCodes) {
    {
        Transaction tr(db);
        Statement(tr, "INSERT INTO T (ID, TESTO) VALUES (1, 'x')").execute();
        tr.commit();
    }
    Attachment other;
    other.connect(path, {});
    Transaction first(db, TransactionParameters::concurrencyNoWait());
    Transaction second(other, TransactionParameters::concurrencyNoWait());
    Statement(first, "UPDATE T SET TESTO='a' WHERE ID=1").execute();
    // The id of the transaction holding the row, which the error must report as the concurrent
    // transaction.
    const long long holder =
        Statement(first, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").scalar().toLongLong();
    Statement upd(second, "UPDATE T SET TESTO='b' WHERE ID=1");
    try {
        upd.execute();
        FAIL() << "expected a lock conflict";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isLockConflict());
        EXPECT_TRUE(e.hasCode(335544451)) << e.what(); // update conflicts with concurrent update
        EXPECT_EQ(e.sqlCode(), -913);
        EXPECT_EQ(e.details().concurrentTransaction, holder) << e.what();
        EXPECT_FALSE(e.userMessage().isEmpty());
        EXPECT_FALSE(e.isDiskError());
    }
}

// commitRetaining commits the 50 rows and keeps tr usable for the select that follows.
TEST_F(FirebirdTest, CommitRetainingKeepsTheTransactionAndScrollableCursorReachesTheEnd) {
    Transaction tr(db);
    Statement ins(tr, "INSERT INTO T (ID) VALUES (?)");
    for (int id = 1; id <= 50; ++id) {
        ins.bind(0, id);
        ins.execute();
    }
    tr.commitRetaining();
    EXPECT_TRUE(tr.isActive());
    Statement sel(tr, "SELECT ID FROM T ORDER BY ID");
    // true asks for a scrollable cursor. fetchAbsolute counts from 1, so position 10 holds ID 10
    // and 51 is past the end.
    sel.execute(true);
    ASSERT_TRUE(sel.fetchLast());
    EXPECT_EQ(sel.value(0).toInt(), 50);
    ASSERT_TRUE(sel.fetchAbsolute(10));
    EXPECT_EQ(sel.value(0).toInt(), 10);
    EXPECT_FALSE(sel.fetchAbsolute(51));
}

TEST(FirebirdErrors, AMissingFileIsAConnectionFailureToldApartFromOtherFailuresToOpen) {
    brivalo::testing::TempDir dir;
    Attachment db;
    try {
        db.connect(dir.file("manca.fdb"), {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.isConnectionFailure()) << e.what();
        EXPECT_FALSE(db.isConnected());
        EXPECT_TRUE(e.isFileMissing()) << e.what();
        EXPECT_EQ(e.details().systemError, ENOENT);
        EXPECT_FALSE(e.isDatabaseInUse() || e.isLoginRefused() || e.isDiskFull() || e.isAccessDenied());
    }
    // A 16384-byte file of x is not missing but cannot be opened as a database, and it still
    // counts as a connection failure.
    QFile notADatabase(dir.file("testo.fdb"));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write(QByteArray(16384, 'x'));
    notADatabase.close();
    try {
        db.connect(dir.file("testo.fdb"), {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_FALSE(e.isFileMissing()) << e.what();
        EXPECT_TRUE(e.isConnectionFailure()) << e.what();
    }
}

// The status a failure brings, as the client library hands it over (codes, the system's
// error, the server's text), and what the user is told.
TEST(FirebirdErrors, EachFailureToOpenOrWriteHasItsOwnMessage) {
    constexpr long kIoError = 335544344, kIoWrite = 335544737, kIoOpen = 335544734, kLogin = 335544472,
                   kInUse = 335545107, kNetwork = 335544721;
    // Each Error is built as the client reports a failure: the text, the main code, the SQL code,
    // the list of codes and, where given, a system error with a flag.
    struct Case {
        const char* what;
        Error error;
        const char* message;
    } cases[] = {
        {"disk full, embedded (errno)",
         Error("I/O error during \"write\" operation", kIoError, -902, {kIoError, kIoWrite}, {ENOSPC, false}),
         "Spazio esaurito sul disco dell'archivio: liberare spazio e ripetere l'operazione."},
        {"disk full, Windows server",
         Error("I/O error during \"write\" operation", kIoError, -902, {kIoError, kIoWrite}, {112, true}),
         "Spazio esaurito sul disco dell'archivio: liberare spazio e ripetere l'operazione."},
        {"disk full, the text of a Linux server",
         Error(
             "I/O error during \"write\" operation\n-Error while trying to write to file\n-No space left on "
             "device",
             kIoError, -902, {kIoError, kIoWrite}),
         "Spazio esaurito sul disco dell'archivio: liberare spazio e ripetere l'operazione."},
        {"another write error",
         Error("I/O error during \"write\" operation", kIoError, -902, {kIoError, kIoWrite}, {EIO, false}),
         "Errore di lettura o scrittura sul disco dell'archivio."},
        {"login refused", Error("Your user name and password are not defined", kLogin, -902),
         "Accesso all'archivio rifiutato: nome utente o password non validi."},
        {"file held by another program",
         Error("I/O error during \"lock\" operation", kIoError, -902, {kIoError, kInUse}),
         "L'archivio è aperto in un altro programma."},
        {"missing file",
         Error("I/O error during \"open\" operation", kIoError, -902, {kIoError, kIoOpen}, {ENOENT}),
         "Impossibile raggiungere l'archivio."},
        {"no server", Error("Unable to complete network request", kNetwork, -902),
         "Impossibile raggiungere l'archivio."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.userMessage(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_TRUE(c.error.isConnectionFailure()) << c.what; // each of them stops a run
    }
    // The first two are recognised by their system error, the third from the server's text alone.
    EXPECT_TRUE(cases[0].error.isDiskFull() && cases[1].error.isDiskFull() && cases[2].error.isDiskFull());
    EXPECT_FALSE(cases[3].error.isDiskFull());
    // Only the open failure with ENOENT is a missing file; the file held by another program is
    // not.
    EXPECT_TRUE(cases[6].error.isFileMissing());
    EXPECT_FALSE(cases[5].error.isFileMissing());
}

// A real full disk: an archive on a small memory file system fills it. Mounting one needs
// the right to; without it the mapping above is what is checked.
TEST(FirebirdErrors, AFullDiskIsReportedAsAFullDisk) {
    brivalo::testing::TempDir dir;
    const QString small = dir.file("piccolo");
    QDir().mkpath(small);
    // When mount fails the test is skipped. The 1536 KiB size lets the inserts below fill the
    // disk.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1536k", "tmpfs", small}) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Unmounts when the test ends, also after a failed assertion. It is built before the inner
    // scope, so the database there is closed first.
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute("umount", {path}); }
    } unmount{small};

    // The error is copied out so the checks run after the attachment has been closed.
    std::optional<Error> failure;
    {
        Attachment db;
        db.create(small + "/archivio.fdb", {});
        Transaction ddl(db);
        db.executeImmediate(ddl, "CREATE TABLE PIENO (TESTO VARCHAR(8000))");
        ddl.commit();
        Transaction tr(db);
        Statement insert(tr, "INSERT INTO PIENO VALUES (?)");
        try {
            // Text that does not compress, until the disk is full.
            for (int i = 0; i < 2000; ++i) {
                QString row;
                // 220 UUIDs of 36 characters make 7920 characters, which fits VARCHAR(8000); 2000
                // such rows are far more than 1536 KiB.
                while (row.size() < 7900)
                    row += QUuid::createUuid().toString(QUuid::WithoutBraces);
                insert.bind(0, row);
                insert.execute();
            }
            // The commit is inside the try, so a failure while it writes is caught too.
            tr.commit();
        } catch (const Error& e) {
            failure = e;
        }
    }
    ASSERT_TRUE(failure) << "the disk never filled";
    EXPECT_TRUE(failure->isDiskFull()) << failure->what();
    EXPECT_EQ(failure->userMessage(),
              QString::fromUtf8(
                  "Spazio esaurito sul disco dell'archivio: liberare spazio e ripetere l'operazione."));
}
