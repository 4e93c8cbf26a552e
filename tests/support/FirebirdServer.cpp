/*
 * Builds private Firebird engine roots in temporary folders. prepareRoot links the installed
 * engine's files into the root and writes the caller's firebird.conf. FirebirdServer adds its own
 * copy of the security database, sets the SYSDBA password with isql-fb, starts fbguard as a
 * daemon, polls its port and records a process id for the destructor to signal.
 * SharedEmbeddedEngine reuses the same root with SuperClassic mode and gives child processes an
 * environment pointing at it. A failure in either leaves a reason set and available() false.
 */
#include "support/FirebirdServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

namespace brivalo::testing {
namespace {

const QString kRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const QString kGuardian = "/usr/sbin/fbguard";
const QString kSecurity = "/var/lib/firebird/3.0/system/security3.fdb";

// Port 0 asks the system for any free port; the listener is released when probe is destroyed,
// leaving the port for the configuration.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// An engine root folder of our own: the installed engine's files linked in, a lock
// folder, and the configuration written by the caller. False when the engine is missing.
bool prepareRoot(const QString& root, const QString& configuration) {
    // The plugins folder serves as the sign that the engine is installed.
    if (!QFile::exists(kRoot + "/plugins"))
        return false;
    QDir().mkpath(root + "/lock");
    for (const char* entry :
         {"firebird.msg", "plugins", "UDF", "lib", "include", "databases.conf", "plugins.conf", "fbtrace.conf"})
        QFile::link(kRoot + "/" + entry, root + "/" + entry);
    // The character sets' module must be a file of the root itself: reached through a link
    // the engine loads it but finds no character set in it ("WIN1252 is not installed").
    QDir().mkpath(root + "/intl");
    QFile::link(kRoot + "/intl/fbintl.conf", root + "/intl/fbintl.conf");
    QFile::copy(kRoot + "/intl/libfbintl.so", root + "/intl/libfbintl.so");
    QFile conf(root + "/firebird.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    // The caller's text becomes the whole firebird.conf.
    conf.write(configuration.toUtf8());
    return true;
}

// FIREBIRD and FIREBIRD_LOCK point the engine and tools at this root; ISC_PASSWORD is dropped so a
// password in the caller's environment is not used.
QProcessEnvironment rootEnvironment(const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", root);
    env.insert("FIREBIRD_LOCK", root + "/lock");
    env.remove("ISC_PASSWORD");
    return env;
}

} // namespace

FirebirdServer::FirebirdServer() {
    if (!QFile::exists(kGuardian) || !QFile::exists(kSecurity)) {
        m_reason = "Firebird server binaries not installed";
        return;
    }
    const QString root = m_dir.path() + "/root";
    QDir().mkpath(dataFolder());
    m_port = freePort();
    // The configuration sets the free port, a loopback-only bind and the security database copied
    // into the root.
    prepareRoot(root, QString("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                              "SecurityDatabase = %2/security3.fdb\n")
                          .arg(m_port)
                          .arg(root));
    QFile::copy(kSecurity, root + "/security3.fdb");
    // Made owner-writable because isql changes the SYSDBA password in it.
    QFile::setPermissions(root + "/security3.fdb", QFile::ReadOwner | QFile::WriteOwner);
    const QProcessEnvironment env = rootEnvironment(root);

    QProcess isql;
    isql.setProcessEnvironment(env);
    // isql-fb opens the security database file directly and reads its statements from standard
    // input.
    isql.start("isql-fb", {"-q", root + "/security3.fdb", "-user", "SYSDBA"});
    isql.waitForStarted();
    isql.write(QString("create or alter user SYSDBA password '%1'; commit;\n").arg(m_password).toUtf8());
    // Closing standard input ends isql's input so that it exits.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
        m_reason = "cannot set the server password: " + QString::fromLocal8Bit(isql.readAllStandardError());
        return;
    }

    QProcess guard;
    guard.setProcessEnvironment(env);
    guard.start(kGuardian, {"-daemon", "-onetime", "-pidfile", root + "/fb.pid"});
    guard.waitForFinished(10000);
    // The daemon forks; wait for the port to answer.
    for (int i = 0; i < 100 && !m_running; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        m_running = socket.waitForConnected(100);
        if (!m_running)
            QThread::msleep(100);
    }
    if (!m_running) {
        m_reason = "the Firebird server did not start";
        return;
    }
    // fbguard writes the server's process id; the guardian is its parent.
    QFile pidFile(root + "/fb.pid");
    if (pidFile.open(QIODevice::ReadOnly)) {
        const qint64 serverPid = pidFile.readAll().trimmed().toLongLong();
        QFile stat(QString("/proc/%1/stat").arg(serverPid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().split(' ');
            // In Linux's /proc/<pid>/stat the fourth space-separated field is the parent's process
            // id, here the guardian's.
            m_guardPid = fields.size() > 3 ? fields[3].toLongLong() : 0;
        }
        // With no readable parent, or a parent of 1, the server's own id is signalled instead.
        if (m_guardPid <= 1)
            m_guardPid = serverPid;
    }
}

FirebirdServer::~FirebirdServer() {
    // Waits up to 50 × 100 ms for the /proc entry to vanish, so the process is gone before the
    // members, m_dir among them, are destroyed.
    if (m_guardPid > 1) {
        ::kill(pid_t(m_guardPid), SIGTERM);
        for (int i = 0; i < 50 && QFile::exists(QString("/proc/%1").arg(m_guardPid)); ++i)
            QThread::msleep(100);
    }
}

} // namespace brivalo::testing

namespace brivalo::testing {

SharedEmbeddedEngine::SharedEmbeddedEngine() {
    // No server and no port: only the root, with the engine in SuperClassic mode.
    m_ready = prepareRoot(m_dir.path() + "/root", "ServerMode = SuperClassic\n");
    if (!m_ready)
        m_reason = "the embedded Firebird engine is not installed";
}

QProcessEnvironment SharedEmbeddedEngine::environment() const {
    return rootEnvironment(m_dir.path() + "/root");
}

} // namespace brivalo::testing
