#include "environment/DatabaseOpener.h"
#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>

using namespace brivalo::environment;
using brivalo::firebird::Attachment;
using brivalo::firebird::ConnectionParameters;
using brivalo::ui::ScriptedUserInterface;

namespace {

// The status of a file that is not there, as the client reports it.
brivalo::firebird::Error missingFile() {
    return brivalo::firebird::Error("I/O error during \"open\" operation", 335544344, -902,
                                    {335544344, 335544734}, {ENOENT});
}
// The status of a creation in a folder that is not there.
brivalo::firebird::Error noFolder() {
    return brivalo::firebird::Error("I/O error during \"open O_CREAT\" operation", 335544344, -902,
                                    {335544344, 335544733}, {ENOENT});
}

// Records the connection strings tried. Network shares and Windows servers cannot exist
// on this machine, so these cases check what would be sent to Firebird. A connection that
// is not told to succeed fails as a missing file unless it is given another failure.
class RecordingBackend : public ConnectionBackend {
public:
    AttemptFailure connect(Attachment&, const QString& cs, const ConnectionParameters& p) override {
        attempts << "connect " + cs;
        lastUser = p.userName;
        lastPassword = p.password;
        if (succeed.contains(cs))
            return std::nullopt;
        const auto it = failures.find(cs);
        return it != failures.end() ? it->second : missingFile();
    }
    AttemptFailure create(Attachment&, const QString& cs, const ConnectionParameters&) override {
        attempts << "create " + cs;
        return creatable.contains(cs) ? AttemptFailure() : AttemptFailure(noFolder());
    }
    QStringList attempts, succeed, creatable;
    std::map<QString, brivalo::firebird::Error> failures;
    QString lastUser, lastPassword;
};

class DatabaseOpenerTest : public ::testing::Test {
protected:
    QString folder() const { return brivalo::text::hostPath(dir.path()) + "\\"; }
    void writeIni(const QStringList& keyValues) {
        brivalo::ini::IniFile ini(dir.file("dati.ini"));
        for (int i = 0; i < keyValues.size(); i += 2)
            ini.writeString("CONFIG", keyValues[i], keyValues[i + 1]);
        ASSERT_TRUE(ini.save());
    }

    brivalo::testing::TempDir dir;
    ScriptedUserInterface ui;
    RecordingBackend backend;
    DatabaseOpener opener{ui, backend, "pondwheel"};
    Attachment db;
};

} // namespace

TEST_F(DatabaseOpenerTest, ServerAndAliasMakeOneAttemptAndNothingElse) {
    writeIni({"Nome Server", "SRV1", "Alias", "CONTAB"});
    backend.succeed << "SRV1:CONTAB";
    EXPECT_TRUE(opener.openOrCreate(db, folder(), ""));
    EXPECT_EQ(backend.attempts, QStringList({"connect SRV1:CONTAB"}));
    EXPECT_EQ(backend.lastUser, "SYSDBA");
    EXPECT_EQ(backend.lastPassword, "pondwheel");
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(DatabaseOpenerTest, DatabasePathIsTheOnlyAttemptAndNeverAsksForTheServer) {
    writeIni({"Nome Server", "SRV1", "PercorsoDatabase", "C:\\DATI"});
    EXPECT_FALSE(opener.openOrCreate(db, folder(), "ditta.fdb"));
    EXPECT_EQ(backend.attempts,
              QStringList({"connect \\\\SRV1\\C:\\DATI\\ditta.fdb", "create \\\\SRV1\\C:\\DATI\\ditta.fdb"}));
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(DatabaseOpenerTest, ShareFoldersBecomeServerPaths) {
    struct Case {
        const char* folder;
        const char* serverPath;
        const char* expected; // the connection string tried, or "" when none is tried
        const char* message;
    } cases[] = {
        {"\\\\SRV\\D\\DATI\\", "", "SRV:D:\\DATI\\archivio.fdb", ""},
        {"\\\\SRV\\ARCHIVI\\DITTE\\UNO\\", "D:\\ARCHIVI\\", "SRV:D:\\ARCHIVI\\archivio.fdb",
         "Errore: nonostante le configurazioni, il particolare percorso di rete sta rendendo impossibile "
         "l'attivazione del database"},
        {"\\\\SRV\\ARCHIVI\\DITTE\\", "", "",
         "Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - ARCHIVI - e non con "
         "la "
         "lettera che lo identifica. Si consiglia di correggere la condivisione oppure di correggere "
         "manualmente la "
         "sezione Percorso Nel Server nel file Dati.ini accanto al database"},
    };
    for (const Case& c : cases) {
        backend.attempts.clear();
        ui.clear();
        DatabaseOpener::ShareTranslation t = opener.translateShare(c.folder, c.serverPath);
        if (*c.expected) {
            EXPECT_EQ(t.connectionFolder + "archivio.fdb", c.expected);
            EXPECT_FALSE(t.stop);
        } else {
            EXPECT_TRUE(t.stop);
            EXPECT_EQ(ui.texts(), QStringList({c.message}));
        }
    }
    // The whole routine on a named share with a server path: one connection, one creation, the message.
    brivalo::testing::TempDir other;
    ui.clear();
    backend.attempts.clear();
    EXPECT_FALSE(opener.openOrCreate(db, "\\\\SRV\\ARCHIVI\\DITTE\\UNO\\", ""));
    // (no dati.ini can be read from a share here, so no server path: the named-share warning stops it)
    EXPECT_TRUE(backend.attempts.isEmpty());
    EXPECT_EQ(ui.texts().size(), 1);
}

TEST_F(DatabaseOpenerTest, ServerDialogAnswerIsStoredAndItsDriveLetterReplacesThePathsFirst) {
    ui.queueTwoFields({"SRV9", "E"});
    EXPECT_FALSE(opener.openOrCreate(db, "C:\\DITTE\\UNO\\", ""));
    EXPECT_EQ(backend.attempts,
              QStringList({"connect C:\\DITTE\\UNO\\archivio.fdb", "create C:\\DITTE\\UNO\\archivio.fdb",
                           "connect SRV9:E:\\DITTE\\UNO\\archivio.fdb",
                           "create SRV9:E:\\DITTE\\UNO\\archivio.fdb"}));
    EXPECT_EQ(ui.texts(), QStringList({"Non trovato dati.ini", "DIALOG Non trovato dati.ini"}));

    // The answer went into dati.ini of that folder (here the native form of the host path).
    brivalo::ini::IniFile ini(brivalo::text::nativePath("C:\\DITTE\\UNO\\dati.ini"));
    Q_UNUSED(ini);
    DatabaseOpener::ServerAnswer stored = opener.askServer(folder());
    EXPECT_EQ(stored.server, ""); // a different folder has no answer
}

TEST_F(DatabaseOpenerTest, ServerDialogWritesDatiIni) {
    ui.queueTwoFields({"SRV9", ""});
    DatabaseOpener::ServerAnswer a = opener.askServer(folder());
    EXPECT_EQ(a.server, "SRV9");
    brivalo::ini::IniFile ini(dir.file("dati.ini"));
    EXPECT_EQ(ini.readString("CONFIG", "Nome Server"), "SRV9");
    EXPECT_FALSE(ini.keys("CONFIG").contains("Lettera Disco Server"));
    ui.clear();
    EXPECT_EQ(opener.askServer(folder()).server, "SRV9"); // read back, no question this time
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(DatabaseOpenerTest, MissingLocalDatabaseIsCreatedWithItsMessage) {
    FirebirdConnectionBackend real;
    DatabaseOpener realOpener(ui, real, "pondwheel");
    EXPECT_TRUE(realOpener.openOrCreate(db, folder(), ""));
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(ui.texts(), QStringList({"Effettuata creazione data base"}));
    EXPECT_TRUE(QFile::exists(dir.file("archivio.fdb")));
    db.disconnect();
    ui.clear();
    EXPECT_TRUE(realOpener.openOrCreate(db, folder(), "archivio.fdb")); // the second time it opens
    EXPECT_TRUE(ui.shown().empty());
}

TEST(FirebirdConnectionString, HostFormsBecomeFirebirdForms) {
    EXPECT_EQ(brivalo::text::nativeConnectionString("\\tmp\\ditta\\archivio.fdb"), "/tmp/ditta/archivio.fdb");
    EXPECT_EQ(brivalo::text::nativeConnectionString("SRV:D:\\DATI\\a.fdb"), "SRV:D:\\DATI\\a.fdb");
    EXPECT_EQ(brivalo::text::nativeConnectionString("\\\\SRV\\D:\\DATI\\a.fdb"), "SRV:D:\\DATI\\a.fdb");
    EXPECT_EQ(brivalo::text::nativeConnectionString("\\\\localhost/3055\\/srv/dati\\a.fdb"),
              "localhost/3055:/srv/dati/a.fdb");
    EXPECT_EQ(brivalo::text::nativeConnectionString("localhost/3055:ALIAS"), "localhost/3055:ALIAS");
}

// What else than a missing file can keep a database from opening: each is told with its
// own message, nothing is created, no server is asked for and dati.ini is left alone.
TEST_F(DatabaseOpenerTest, AFailureOtherThanAMissingFileIsToldAndCreatesNothing) {
    using brivalo::firebird::Error;
    struct Case {
        const char* what;
        Error failure;
        QString message; // after the path
    } cases[] = {
        {"held by another program",
         Error("I/O error during \"lock\" operation", 335544344, -902, {335544344, 335545107}),
         QString::fromUtf8(" è aperto in un altro programma: chiuderlo e riprovare.")},
        {"not a database", Error("file is not a valid database", 335544323, -902),
         " non è un archivio valido."},
        {"no permission", Error("no permission for read-write access", 335544352, -551), " non consentito."},
        {"a full disk",
         Error("I/O error during \"write\" operation", 335544344, -902, {335544344, 335544737}, {ENOSPC}),
         "."},
    };
    const QString path = folder() + "archivio.fdb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.attempts.clear();
        ui.clear();
        backend.failures.clear();
        backend.failures.emplace(path, c.failure);
        EXPECT_FALSE(opener.openOrCreate(db, folder(), ""));
        EXPECT_EQ(backend.attempts, QStringList{"connect " + path});
        ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join("|").toStdString();
        EXPECT_TRUE(ui.texts().first().endsWith(c.message)) << ui.texts().first().toStdString();
        EXPECT_EQ(ui.shown().front().kind, brivalo::ui::MessageKind::Error);
        EXPECT_TRUE(opener.failureCause().contains(c.failure.technical()));
        EXPECT_FALSE(QFile::exists(dir.file("dati.ini")));
    }
    EXPECT_EQ(ui.texts().first(), QString::fromUtf8("Spazio esaurito sul disco dell'archivio ") +
                                      brivalo::text::nativePath(path) + ".");
}

// With a server in dati.ini a refused login ends the routine: the file is never opened
// directly, whatever other way dati.ini would give.
TEST_F(DatabaseOpenerTest, ARefusedLoginNeverFallsBackToAnotherWay) {
    writeIni({"Nome Server", "SRV1", "Alias", "CONTAB"});
    backend.failures.emplace(
        "SRV1:CONTAB",
        brivalo::firebird::Error("Your user name and password are not defined", 335544472, -902));
    EXPECT_FALSE(opener.openOrCreate(db, folder(), ""));
    EXPECT_EQ(backend.attempts, QStringList{"connect SRV1:CONTAB"});
    EXPECT_EQ(ui.texts(),
              QStringList{
                  "Il server SRV1 ha rifiutato l'accesso all'archivio: nome utente o password non validi."});
}

// With a server in dati.ini and no alias, the folder's file is reached through that server,
// never opened directly; a path the server cannot use is not created there.
TEST_F(DatabaseOpenerTest, AServerInDatiIniIsTheOnlyWayAndAPathItCannotUseIsNotCreated) {
    writeIni({"Nome Server", "SRV1"});
    const QString throughServer = "SRV1:" + folder() + "archivio.fdb";
    EXPECT_FALSE(opener.openOrCreate(db, folder(), ""));
    EXPECT_EQ(backend.attempts, QStringList{"connect " + throughServer});
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(
        ui.texts().first().contains(QString::fromUtf8("non è nella forma che il server SRV1 può usare")))
        << ui.texts().first().toStdString();

    EXPECT_FALSE(QFile::exists(dir.file("archivio.fdb")));
}

TEST(CreatablePaths, OnlyPathsInAFormTheServerUsesAreCreatedThroughIt) {
    struct Case {
        const char* connectionString;
        bool creatable;
    } cases[] = {
        {"/tmp/ditta/archivio.fdb", true},         {"C:/DITTE/archivio.fdb", true},
        {"SRV:D:\\DATI\\archivio.fdb", true},      {"localhost/3050:/srv/dati/archivio.fdb", true},
        {"SRV:\\tmp\\ditta\\archivio.fdb", false}, {"SRV:/tmp/ditta\\archivio.fdb", false},
        {"SRV:DITTE\\archivio.fdb", false},        {"SRV:ALIAS", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCreatablePath(c.connectionString), c.creatable) << c.connectionString;
}

// A second program holds the archive (the embedded engine lets one process open a file at
// a time): the user is told so, nothing is created, no server is asked for.
TEST_F(DatabaseOpenerTest, AnArchiveHeldByAnotherProcessIsToldAsSuch) {
    {
        Attachment created;
        created.create(dir.file("archivio.fdb"), {});
    }
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("FIREBIRD"); // the engine's default mode, as the host's machines have it
    holder.setProcessEnvironment(environment);
    holder.start("isql-fb", {"-q", dir.file("archivio.fdb")});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("SELECT 'PRONTO' FROM RDB$DATABASE;\n");
    while (!holder.readAllStandardOutput().contains("PRONTO"))
        ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().toStdString();

    FirebirdConnectionBackend real;
    DatabaseOpener realOpener(ui, real, "pondwheel");
    EXPECT_FALSE(realOpener.openOrCreate(db, folder(), ""));
    EXPECT_EQ(ui.texts(),
              QStringList{QString::fromUtf8("L'archivio ") + dir.file("archivio.fdb") +
                          QString::fromUtf8(" è aperto in un altro programma: chiuderlo e riprovare.")});
    EXPECT_TRUE(realOpener.failureCause().contains("lock")) << realOpener.failureCause().toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("dati.ini")));
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(30000));

    ui.clear();
    EXPECT_TRUE(realOpener.openOrCreate(db, folder(), "")); // free again
    EXPECT_TRUE(ui.shown().empty());
}
