// Two acquisitions of one company's archive from two processes, as two users of an office
// start them: through a private Firebird server on loopback, and through the embedded engine
// in SuperClassic mode (several processes of one machine on one file). The second is refused
// before it writes anything and told who runs the first; a run whose process dies leaves the
// archive free for the next; whatever happens, no registration, line, customer or supplier
// is in the archive twice.
#include "DemoInstallation.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "support/FirebirdServer.h"
#include "support/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace brivalo;

namespace {

enum class Access { Server, SharedEmbedded };

QString driverPath() {
    return brivalo::testing::buildPath("tests/acquisition/acquisition_driver");
}

class ConcurrentRunTest : public ::testing::TestWithParam<Access> {
protected:
    void SetUp() override {
        if (GetParam() == Access::Server) {
            m_server = std::make_unique<brivalo::testing::FirebirdServer>();
            if (!m_server->available())
                GTEST_SKIP() << m_server->skipReason().toStdString();
        } else {
            m_engine = std::make_unique<brivalo::testing::SharedEmbeddedEngine>();
            if (!m_engine->available())
                GTEST_SKIP() << m_engine->skipReason().toStdString();
        }
        demo::DemoOptions options;
        options.output = m_dir.file("demo");
        options.registrations = 400;
        options.companies = 1;
        m_demo = demo::DemoInstallation::create(options);
        ASSERT_EQ(m_demo.archives.size(), 1);
    }

    QString connection() const {
        return m_server ? m_server->serverName() + ":" + m_demo.archives.first() : m_demo.archives.first();
    }

    /// A driver acquiring everything for `user`; it waits at `pauseAt` percent when asked.
    void start(QProcess& driver, const QString& user, int pauseAt = -1) const {
        QStringList arguments{"--archive",  m_demo.archives.first(),
                              "--working",  m_demo.workingFolders.first(),
                              "--host",     m_demo.hostFolder,
                              "--from",     "01/01/2000",
                              "--to",       "31/12/2099",
                              "--batch",    "20",
                              "--user",     user,
                              "--pause-at", QString::number(pauseAt)};
        if (m_server)
            arguments << "--connection" << connection() << "--password" << m_server->password();
        else
            driver.setProcessEnvironment(m_engine->environment());
        driver.start(driverPath(), arguments);
        ASSERT_TRUE(driver.waitForStarted());
    }

    /// Waits for a line of a driver's output that starts with `prefix`; its whole output so far.
    static QString waitFor(QProcess& driver, const QString& prefix) {
        QString output;
        while (driver.waitForReadyRead(120000))
            while (driver.canReadLine()) {
                const QString line = QString::fromUtf8(driver.readLine());
                output += line;
                if (line.startsWith(prefix))
                    return output;
            }
        ADD_FAILURE() << "no line " << prefix.toStdString() << " in " << output.toStdString();
        return output;
    }

    static QString finish(QProcess& driver) {
        EXPECT_TRUE(driver.waitForFinished(240000));
        return QString::fromUtf8(driver.readAllStandardOutput());
    }

    QString scalar(const QString& sql) const {
        firebird::Attachment db;
        firebird::ConnectionParameters login;
        if (m_server)
            login.password = m_server->password();
        db.connect(connection(), login);
        firebird::Transaction tr(db);
        return text::valueToText(firebird::Statement(tr, sql).scalar());
    }

    /// Rows that are in the archive more than once, over the four tables.
    QString duplicates() const {
        return scalar(
            "SELECT (SELECT COUNT(*) - COUNT(DISTINCT CODICEINTERNO) FROM PNOTA)"
            " + (SELECT COUNT(*) - COUNT(DISTINCT CODICEREGISTRAZIONE || '|' || NRIGA) FROM PNOTAMOV)"
            " + (SELECT COUNT(*) - COUNT(DISTINCT CODICE) FROM CLIENTI)"
            " + (SELECT COUNT(*) - COUNT(DISTINCT CODICE) FROM FORNITO) FROM RDB$DATABASE");
    }

    QString counts() const {
        return scalar(
            "SELECT (SELECT COUNT(*) FROM PNOTA) || '/' || (SELECT COUNT(*) FROM PNOTAMOV) || '/' || "
            "(SELECT COUNT(*) FROM CLIENTI) || '/' || (SELECT COUNT(*) FROM FORNITO) FROM RDB$DATABASE");
    }

    brivalo::testing::TempDir m_dir;
    std::unique_ptr<brivalo::testing::FirebirdServer> m_server;
    std::unique_ptr<brivalo::testing::SharedEmbeddedEngine> m_engine;
    demo::DemoSummary m_demo;
};

const QString kRefusal = QString::fromUtf8(
    "MESSAGE Un'altra elaborazione è in corso sull'archivio di questa ditta: acquisizione prima "
    "nota, clienti e fornitori avviata dall'utente MARIO");

} // namespace

TEST_P(ConcurrentRunTest, ASecondAcquisitionIsRefusedNamingTheFirstAndNothingIsDoubled) {
    QProcess mario;
    start(mario, "MARIO", 30);
    waitFor(mario, "PAUSED");

    QProcess lucia;
    start(lucia, "LUCIA");
    const QString refused = finish(lucia);
    EXPECT_EQ(lucia.exitCode(), 1);
    EXPECT_TRUE(refused.contains(kRefusal)) << refused.toStdString();
    EXPECT_FALSE(refused.contains("RESULT journal")) << refused.toStdString();
    EXPECT_FALSE(refused.contains("PROGRESS")) << refused.toStdString();

    mario.write("\n");
    const QString done = finish(mario);
    EXPECT_TRUE(done.contains("RESULT journal")) << done.toStdString();
    EXPECT_EQ(duplicates(), "0");
    const QString afterMario = counts();

    // Lucia again, now that Mario's run has ended: everything is already present.
    QProcess again;
    start(again, "LUCIA");
    const QString second = finish(again);
    EXPECT_TRUE(second.contains("RESULT journal acquired=0 ")) << second.toStdString();
    EXPECT_EQ(counts(), afterMario);
    EXPECT_EQ(duplicates(), "0");
}

TEST_P(ConcurrentRunTest, ARunWhoseProcessDiesLeavesTheArchiveFree) {
    QProcess mario;
    start(mario, "MARIO", 30);
    waitFor(mario, "PAUSED");
    mario.kill();
    ASSERT_TRUE(mario.waitForFinished(30000));

    QProcess lucia;
    start(lucia, "LUCIA");
    const QString output = finish(lucia);
    EXPECT_FALSE(output.contains("Un'altra elaborazione")) << output.toStdString();
    EXPECT_TRUE(output.contains("RESULT journal")) << output.toStdString();
    EXPECT_EQ(duplicates(), "0");
}

INSTANTIATE_TEST_SUITE_P(ServerAndSharedEmbedded, ConcurrentRunTest,
                         ::testing::Values(Access::Server, Access::SharedEmbedded),
                         [](const ::testing::TestParamInfo<Access>& caseInfo) {
                             return caseInfo.param == Access::Server ? "ThroughAServer"
                                                                     : "EmbeddedSuperClassic";
                         });
