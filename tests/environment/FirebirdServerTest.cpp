// The server path of the archive: a private Firebird server on loopback, reached
// through "dati.ini", shared by two processes at once.

#include "support/FirebirdServer.h"
#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace brivalo;
namespace testing_support = brivalo::testing;
using brivalo::testing::HostFixture;

namespace {

class FirebirdServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.available())
            GTEST_SKIP() << server.skipReason().toStdString();
        // The archive lives in the server's data folder; the folder the host names holds only dati.ini.
        archive = server.dataFolder() + "/archivio.fdb";
        firebird::Attachment db;
        firebird::ConnectionParameters p;
        p.password = server.password();
        db.create(server.serverName() + ":" + archive, p);
        firebird::Transaction tr(db);
        db.executeImmediate(tr, "CREATE TABLE PROVA (ID INTEGER)");
        tr.commit();
    }

    brivalo::testing::FirebirdServer server;
    HostFixture fixture;
    QString archive;
    ui::ScriptedUserInterface ui;
};

} // namespace

TEST_F(FirebirdServerTest, ArchiveIsReachedThroughTheServerNamedInDatiIni) {
    brivalo::testing::TempDir hostFolderOfArchive;
    ini::IniFile ini(hostFolderOfArchive.file("dati.ini"));
    ini.writeString("CONFIG", "Nome Server", server.serverName());
    ini.writeString("CONFIG", "Alias", archive);
    ASSERT_TRUE(ini.save());

    environment::HostSettings host;
    host.hostFolder = fixture.hostFolder();
    host.administratorPassword = server.password();
    environment::TTabXForm env(host, ui);
    env.InserisciTesto("QND", "Archivio", text::hostPath(hostFolderOfArchive.path()) + "\\archivio.fdb");
    ASSERT_TRUE(env.ConnettiDatabase1("Archivio")) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(env.IBDatabase1().connectionString().startsWith(server.serverName()));

    // A second process (the server's own command-line client) writes while we are attached.
    QProcess isql;
    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.remove("FIREBIRD");
    isql.setProcessEnvironment(pe);
    isql.start("isql-fb", QStringList{"-q", "-user", "SYSDBA", "-password", server.password(),
                                      server.serverName() + ":" + archive});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("INSERT INTO PROVA VALUES (42); COMMIT;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();

    env.IBTransaction1().restart();
    firebird::Statement st(env.IBTransaction1(), "SELECT ID FROM PROVA");
    EXPECT_EQ(st.scalar().toInt(), 42);
}

TEST_F(FirebirdServerTest, WrongPasswordIsRefusedAndNeverLogged) {
    brivalo::testing::TempDir hostFolderOfArchive;
    ini::IniFile ini(hostFolderOfArchive.file("dati.ini"));
    ini.writeString("CONFIG", "Nome Server", server.serverName());
    ini.writeString("CONFIG", "PercorsoDatabase", server.dataFolder());
    ASSERT_TRUE(ini.save());

    environment::HostSettings host;
    host.hostFolder = fixture.hostFolder();
    host.administratorPassword = "password-sbagliata";
    environment::TTabXForm env(host, ui);
    env.InserisciTesto("QND", "Archivio", text::hostPath(hostFolderOfArchive.path()) + "\\archivio.fdb");
    EXPECT_FALSE(env.ConnettiDatabase1("Archivio"));
    EXPECT_TRUE(ui.wasShown("Errore apertura archivio"));
    EXPECT_FALSE(ui.wasShown("Non trovato dati.ini")); // the database path is the only attempt
    QFile log(text::nativePath(env.technicalLog().path()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray content = log.readAll();
    EXPECT_FALSE(content.isEmpty());
    EXPECT_FALSE(content.contains("password-sbagliata"));
}

namespace {

// An environment whose archive entry names "archivio.fdb" of a folder whose dati.ini says `keys`.
std::unique_ptr<environment::TTabXForm> environmentFor(const HostFixture& fixture, ui::UserInterface& ui,
                                                       const QString& folder, const QStringList& keys,
                                                       const QString& password) {
    ini::IniFile ini(folder + "/dati.ini");
    for (int i = 0; i < keys.size(); i += 2)
        ini.writeString("CONFIG", keys[i], keys[i + 1]);
    EXPECT_TRUE(ini.save());
    environment::HostSettings host;
    host.hostFolder = fixture.hostFolder();
    host.administratorPassword = password;
    auto env = std::make_unique<environment::TTabXForm>(host, ui);
    env->InserisciTesto("QND", "Archivio", text::hostPath(folder) + "\\archivio.fdb");
    return env;
}

QStringList databaseFiles(const QString& folder) {
    return QDir(folder).entryList({"*.fdb*"}, QDir::Files);
}

} // namespace

// The archive lies beside its dati.ini, which names the server: a wrong password is refused
// by the server and the file is never opened directly instead.
TEST_F(FirebirdServerTest, ARefusedLoginNeverOpensTheFileDirectly) {
    auto env = environmentFor(fixture, ui, server.dataFolder(),
                              {"Nome Server", server.serverName(), "Alias", archive}, "password-sbagliata");
    EXPECT_FALSE(env->ConnettiDatabase1("Archivio"));
    EXPECT_FALSE(env->IBDatabase1().isConnected());
    EXPECT_EQ(ui.texts(),
              (QStringList{"Il server " + server.serverName() +
                               " ha rifiutato l'accesso all'archivio: nome utente o password non validi.",
                           "Errore apertura archivio"}));
}

// dati.ini names the server but the folder the host gives is not a path the server can
// use: nothing is created, neither there nor in the server's own folder, nor opened directly.
TEST_F(FirebirdServerTest, APathTheServerCannotUseIsNeverCreatedThere) {
    brivalo::testing::TempDir folder;
    const QStringList serverFolderBefore = databaseFiles(QDir::currentPath());
    auto env =
        environmentFor(fixture, ui, folder.path(), {"Nome Server", server.serverName()}, server.password());
    EXPECT_FALSE(env->ConnettiDatabase1("Archivio"));
    ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(ui.texts().first().contains(
        QString::fromUtf8("non è nella forma che il server " + server.serverName().toUtf8() + " può usare")))
        << ui.texts().first().toStdString();
    EXPECT_EQ(ui.texts().last(), "Errore apertura archivio");
    EXPECT_TRUE(databaseFiles(folder.path()).isEmpty());
    EXPECT_EQ(databaseFiles(QDir::currentPath()), serverFolderBefore);
    EXPECT_EQ(databaseFiles(server.dataFolder()), QStringList{"archivio.fdb"});
}

// A missing archive in a path the server can use is created through the server.
TEST_F(FirebirdServerTest, AMissingArchiveIsCreatedThroughTheServer) {
    brivalo::testing::TempDir folder;
    QDir().mkpath(server.dataFolder() + "/nuova");
    auto env = environmentFor(
        fixture, ui, folder.path(),
        {"Nome Server", server.serverName(), "PercorsoDatabase", server.dataFolder() + "/nuova"},
        server.password());
    EXPECT_TRUE(env->ConnettiDatabase1("Archivio")) << ui.texts().join("|").toStdString();
    EXPECT_EQ(ui.texts(), QStringList{"Effettuata creazione data base"});
    EXPECT_TRUE(env->IBDatabase1().connectionString().startsWith(server.serverName()));
    EXPECT_TRUE(QFile::exists(server.dataFolder() + "/nuova/archivio.fdb"));
}
