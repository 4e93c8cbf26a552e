#pragma once
// A private Firebird server on loopback for the tests that need the server path:
// its own configuration and security database in a temporary folder, a free port,
// started on construction and stopped (by its own process id) on destruction.

#include "support/TempDir.h"

#include <QProcessEnvironment>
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

/// An engine root of our own in which the embedded engine runs in SuperClassic mode, so
/// that several processes of this machine open one database file at once (the default mode
/// lets one process have it). Processes started with environment() use it.
class SharedEmbeddedEngine {
public:
    SharedEmbeddedEngine();

    bool available() const { return m_ready; }
    const QString& skipReason() const { return m_reason; }
    /// The system's environment with the engine root and its lock folder.
    QProcessEnvironment environment() const;

private:
    TempDir m_dir;
    QString m_reason;
    bool m_ready = false;
};

} // namespace brivalo::testing
