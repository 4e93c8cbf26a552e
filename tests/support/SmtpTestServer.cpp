#include "support/SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

namespace brivalo::testing {
namespace {

/// The first Python that has aiosmtpd: the system's first (the Debian package installs
/// it there), then the one on PATH.
QString pythonWithAiosmtpd() {
    static const QString found = [] {
        for (const QString& candidate : {QString("/usr/bin/python3"), QString("python3")}) {
            QProcess probe;
            probe.start(candidate, {"-c", "import aiosmtpd"});
            if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QString SmtpTestServer::certificateFile() {
    return sourcePath("tests/support/smtp-test-cert.pem");
}

int SmtpTestServer::unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when the probe goes
}

SmtpTestServer::SmtpTestServer(const Options& options) {
    const QString python = pythonWithAiosmtpd();
    if (python.isEmpty()) {
        m_reason = "no python3 with aiosmtpd (package python3-aiosmtpd)";
        return;
    }
    QStringList arguments{sourcePath("tests/support/smtp_test_server.py"),
                          "--user",
                          options.user,
                          "--password",
                          options.password,
                          "--out",
                          m_dir.path()};
    if (options.tls != Tls::None)
        arguments << "--cert" << certificateFile() << "--key"
                  << sourcePath("tests/support/smtp-test-key.pem");
    if (options.tls == Tls::Implicit)
        arguments << "--implicit-tls";
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python, arguments);
    const QDeadlineTimer deadline(20000);
    QByteArray output;
    while (!deadline.hasExpired() && !output.contains('\n')) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        output += m_process.readAllStandardOutput();
    }
    if (output.startsWith("PORT "))
        m_port = output.mid(5).trimmed().toInt();
    if (m_port <= 0)
        m_reason = "the SMTP test server did not start: " + QString::fromUtf8(output);
}

SmtpTestServer::~SmtpTestServer() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QJsonObject> SmtpTestServer::events() const {
    QList<QJsonObject> events;
    for (const QByteArray& line : readAll(m_dir.file("events.jsonl")).split('\n'))
        if (!line.trimmed().isEmpty())
            events << QJsonDocument::fromJson(line).object();
    return events;
}

QList<QJsonObject> SmtpTestServer::events(const QString& kind) const {
    QList<QJsonObject> selected;
    for (const QJsonObject& event : events())
        if (event.value("event").toString() == kind)
            selected << event;
    return selected;
}

bool SmtpTestServer::waitUntilAllClosed() const {
    const QDeadlineTimer deadline(5000);
    do {
        if (events("connect").size() == events("disconnect").size())
            return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

QJsonObject SmtpTestServer::message(int n) const {
    return QJsonDocument::fromJson(readAll(m_dir.file(QString("message-%1.json").arg(n)))).object();
}

QByteArray SmtpTestServer::rawMessage(int n) const {
    return readAll(m_dir.file(QString("message-%1.eml").arg(n)));
}

QByteArray SmtpTestServer::attachment(int n, int k) const {
    const QJsonArray attachments = message(n).value("attachments").toArray();
    if (k < 1 || k > attachments.size())
        return QByteArray();
    return readAll(m_dir.file(attachments.at(k - 1).toObject().value("file").toString()));
}

} // namespace brivalo::testing
