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

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

FirebirdServer::FirebirdServer() {
    if (!QFile::exists(kGuardian) || !QFile::exists(kSecurity)) {
        m_reason = "Firebird server binaries not installed";
        return;
    }
    const QString root = m_dir.path() + "/root";
    QDir().mkpath(root + "/lock");
    QDir().mkpath(dataFolder());
    for (const char* entry : {"firebird.msg", "intl", "plugins", "UDF", "lib", "include", "databases.conf",
                              "plugins.conf", "fbtrace.conf"})
        QFile::link(kRoot + "/" + entry, root + "/" + entry);
    QFile::copy(kSecurity, root + "/security3.fdb");
    QFile::setPermissions(root + "/security3.fdb", QFile::ReadOwner | QFile::WriteOwner);
    m_port = freePort();
    QFile conf(root + "/firebird.conf");
    conf.open(QIODevice::WriteOnly);
    conf.write(
        QString(
            "RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2/security3.fdb\n")
            .arg(m_port)
            .arg(root)
            .toUtf8());
    conf.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", root);
    env.insert("FIREBIRD_LOCK", root + "/lock");
    env.remove("ISC_PASSWORD");

    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", root + "/security3.fdb", "-user", "SYSDBA"});
    isql.waitForStarted();
    isql.write(QString("create or alter user SYSDBA password '%1'; commit;\n").arg(m_password).toUtf8());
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
            m_guardPid = fields.size() > 3 ? fields[3].toLongLong() : 0;
        }
        if (m_guardPid <= 1)
            m_guardPid = serverPid;
    }
}

FirebirdServer::~FirebirdServer() {
    if (m_guardPid > 1) {
        ::kill(pid_t(m_guardPid), SIGTERM);
        for (int i = 0; i < 50 && QFile::exists(QString("/proc/%1").arg(m_guardPid)); ++i)
            QThread::msleep(100);
    }
}

} // namespace brivalo::testing
