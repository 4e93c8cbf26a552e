#pragma once
// A real SMTP server on loopback for the mail tests: smtp_test_server.py (aiosmtpd) in a
// process of its own on a free port, started on construction and stopped (its own
// process) on destruction. It accepts LOGIN (and PLAIN) for one user and password and
// refuses any other; it records connections, logins and messages in a temporary folder,
// each message raw and as decoded by Python's e-mail parser.

#include "support/TempDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace brivalo::testing {

class SmtpTestServer {
public:
    enum class Tls { None, StartTls, Implicit };
    struct Options {
        QString user = "mario";
        QString password = "pa'ss è";
        Tls tls = Tls::None;
    };

    SmtpTestServer() : SmtpTestServer(Options{}) {}
    explicit SmtpTestServer(const Options& options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    /// False when Python with aiosmtpd is missing (skipReason() says why).
    bool available() const { return m_port > 0; }
    const QString& skipReason() const { return m_reason; }
    int port() const { return m_port; }
    /// The certificate the TLS modes present (a self-signed authority for localhost and 127.0.0.1).
    static QString certificateFile();

    /// The recorded events in order: {"event": "connect" | "disconnect" | "auth" | "message", ...};
    /// an "auth" event has "mechanism", "user", "ok" and "tls".
    QList<QJsonObject> events() const;
    QList<QJsonObject> events(const QString& kind) const;
    /// Waits (up to 5 s) until every connection made has been closed; false if one stays open.
    bool waitUntilAllClosed() const;
    int messageCount() const { return int(events("message").size()); }
    /// Message n (from 1) as decoded: mail_from, rcpt_tos, headers, body, attachments [{filename, file}].
    QJsonObject message(int n) const;
    QByteArray rawMessage(int n) const;
    /// The decoded bytes of attachment k (from 1) of message n.
    QByteArray attachment(int n, int k) const;

    /// A loopback port where nothing listens.
    static int unusedPort();

private:
    TempDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_reason;
};

} // namespace brivalo::testing
