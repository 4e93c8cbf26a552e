// The server path of the archive: a private Firebird server on loopback, reached
// through "dati.ini", shared by two processes at once.

#include "support/FirebirdServer.h"
#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QProcess>
#include <gtest/gtest.h>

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
