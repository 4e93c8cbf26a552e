#pragma once
// The databases of one environment: the host's user database and up to five archives,
// each with its transaction (the first archive's is no-wait), opened with the
// open-or-create rules of DatabaseOpener. A database that cannot be opened is reported to
// the user by the opener (why) and here ("Errore apertura archivio"), and the causes of the
// failed attempts go to the technical log.

#include "environment/DatabaseOpener.h"
#include "environment/EnvironmentGuard.h"
#include "environment/HostSettings.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"

#include <array>
#include <memory>

namespace brivalo::environment {

class Connections {
public:
    static constexpr int kArchiveCount = 5;

    /// The backend is the real Firebird one unless a test passes its own.
    Connections(const HostSettings& host, const EnvironmentGuard& guard, ConnectionBackend* backend);
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    firebird::Attachment& archive(int n) { return *m_archives.at(size_t(n - 1)); }
    firebird::Transaction& archiveTransaction(int n) { return *m_archiveTransactions.at(size_t(n - 1)); }
    firebird::Attachment& userDatabase() { return m_userDb; }
    firebird::Transaction& userTransaction() { return *m_userTransaction; }

    /// Opens (or creates) the user database under host folder + "user\"; false when it cannot.
    bool openUserDatabase();
    /// Opens archive n (1..5) from a path in host form; "Errore apertura archivio" on failure.
    /// An empty path is not tried: the store entry it should have come from is logged.
    bool connectArchive(int n, const QString& path, const QString& storeName);
    /// Opens archive 1 from a path in host form, whatever it is; the same message on failure.
    bool connectFirstArchive(const QString& path);
    /// Opens a database of a folder with the open-or-create rules; a failure is logged.
    bool open(firebird::Attachment& db, const QString& folder, const QString& fileName);

private:
    /// Ends archive n's transaction and connection before it is opened again.
    void closeArchive(int n);

    const HostSettings& m_host;
    const EnvironmentGuard& m_guard;
    std::unique_ptr<ConnectionBackend> m_ownBackend;
    ConnectionBackend* m_backend;
    firebird::Attachment m_userDb;
    std::unique_ptr<firebird::Transaction> m_userTransaction;
    std::array<std::unique_ptr<firebird::Attachment>, kArchiveCount> m_archives;
    std::array<std::unique_ptr<firebird::Transaction>, kArchiveCount> m_archiveTransactions;
};

} // namespace brivalo::environment
