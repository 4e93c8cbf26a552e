#pragma once
// A private Firebird server on loopback for the tests that need the server path:
// its own configuration and security database in a temporary folder, a free port,
// started on construction and stopped (by its own process id) on destruction.

#include "support/TempDir.h"

#include <QString>

namespace brivalo::testing {

class FirebirdServer {
public:
    /// Starts the server; available() tells whether it runs (false when the server
    /// binaries are not installed, with the reason in skipReason()).
    FirebirdServer();
    ~FirebirdServer();

    bool available() const { return m_running; }
    const QString& skipReason() const { return m_reason; }
    /// "localhost/<port>", the server part of a connection string.
    QString serverName() const { return QString("localhost/%1").arg(m_port); }
    int port() const { return m_port; }
    const QString& password() const { return m_password; }
    /// A folder where databases served by this server can be created.
    QString dataFolder() const { return m_dir.path() + "/data"; }

private:
    TempDir m_dir;
    int m_port = 0;
    QString m_password = "prova-server";
    QString m_reason;
    bool m_running = false;
    qint64 m_guardPid = 0;
};

} // namespace brivalo::testing
