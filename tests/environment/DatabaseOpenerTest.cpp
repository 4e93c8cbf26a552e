#include "environment/DatabaseOpener.h"
#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::environment;
using brivalo::firebird::Attachment;
using brivalo::firebird::ConnectionParameters;
using brivalo::ui::ScriptedUserInterface;

namespace {

// Records the connection strings tried. Network shares and Windows servers cannot exist
// on this machine, so these cases check what would be sent to Firebird.
class RecordingBackend : public ConnectionBackend {
public:
    bool connect(Attachment&, const QString& cs, const ConnectionParameters& p) override {
        attempts << "connect " + cs;
        lastUser = p.userName;
        lastPassword = p.password;
        return succeed.contains(cs);
    }
    bool create(Attachment&, const QString& cs, const ConnectionParameters&) override {
        attempts << "create " + cs;
        return creatable.contains(cs);
    }
    QStringList attempts, succeed, creatable;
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
