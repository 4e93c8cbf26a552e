/*
 * Opens the host's user database and up to five archives through one connection backend, each
 * archive paired with a transaction built once in the constructor. Every open goes through a
 * DatabaseOpener made for that call. A failed open writes its causes to the technical log through
 * the guard, and a failed archive open also shows "Errore apertura archivio". Reopening an archive
 * first rolls back its transaction and disconnects it, and the destructor releases the
 * transactions before their attachments.
 */
#include "environment/Connections.h"

#include "platform/text/HostPath.h"

#include <QDir>

namespace brivalo::environment {
namespace {

// Splits a path in host form into folder (with its separator) and file name.
std::pair<QString, QString> splitPath(const QString& path) {
    // With no separator of either kind, cut is -1, so the folder is "" and the file is the whole
    // path. For "C:\DATI\archivio.fdb", cut is 7, giving "C:\DATI\" and "archivio.fdb".
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return {path.left(cut + 1), path.mid(cut + 1)};
}

} // namespace

Connections::Connections(const HostSettings& host, const EnvironmentGuard& guard, ConnectionBackend* backend)
    : m_host(host), m_guard(guard) {
    // A null backend means the real one; m_ownBackend keeps it alive as long as this object, while
    // a passed backend stays owned by the caller.
    if (!backend) {
        m_ownBackend = std::make_unique<FirebirdConnectionBackend>();
        backend = m_ownBackend.get();
    }
    m_backend = backend;
    m_userTransaction = std::make_unique<firebird::Transaction>(m_userDb);
    for (size_t i = 0; i < kArchiveCount; ++i) {
        m_archives[i] = std::make_unique<firebird::Attachment>();
        // Index 0 is archive 1, the only one whose transaction gets the no-wait concurrency
        // parameters.
        m_archiveTransactions[i] = std::make_unique<firebird::Transaction>(
            *m_archives[i], i == 0 ? firebird::TransactionParameters::concurrencyNoWait()
                                   : firebird::TransactionParameters());
    }
}

Connections::~Connections() {
    // Transactions end before their attachments; uncommitted work is rolled back.
    for (auto& t : m_archiveTransactions)
        t.reset();
    m_userTransaction.reset();
}

bool Connections::openUserDatabase() {
    // The folder is made first so that the opener can create user.fdb there when it does not exist
    // yet.
    QDir().mkpath(text::nativePath(m_host.hostFolder + "user"));
    return open(m_userDb, m_host.hostFolder + "user\\", "user.fdb");
}

bool Connections::open(firebird::Attachment& db, const QString& folder, const QString& fileName) {
    DatabaseOpener opener(m_guard.ui(), *m_backend, m_host.administratorPassword);
    const bool ok = opener.openOrCreate(db, folder, fileName);
    if (!ok) {
        const QString cause = opener.failureCause();
        m_guard.log().write("apertura " + folder + fileName,
                            cause.isEmpty() ? QString("nessun tentativo di connessione") : cause);
    }
    return ok;
}

void Connections::closeArchive(int n) {
    firebird::Transaction& transaction = archiveTransaction(n);
    // The rollback goes through the guard so that a failing rollback is only logged; the
    // disconnect below runs either way.
    m_guard.run("chiusura archivio", [&] { transaction.rollback(); });
    archive(n).disconnect();
}

bool Connections::connectArchive(int n, const QString& path, const QString& storeName) {
    // Closing comes first, so archive n is left disconnected when the new path is empty or cannot
    // be opened.
    closeArchive(n);
    // No path at all (an unknown user, a company without parameters): creating an empty
    // archive in whatever the current folder is would only hide the problem.
    const auto [folder, file] = splitPath(path);
    // A path of only blanks counts as empty; in that case the error message below is still shown,
    // after the log line.
    if (path.trimmed().isEmpty())
        m_guard.log().write("apertura archivio", "percorso dell'archivio non impostato (" + storeName + ")");
    else if (open(archive(n), folder, file))
        return true;
    m_guard.ui().error("Errore apertura archivio");
    return false;
}

bool Connections::connectFirstArchive(const QString& path) {
    // There is no empty-path check here: an empty path splits into an empty folder and file, and
    // the opener then falls back to its default file name.
    closeArchive(1);
    const auto [folder, file] = splitPath(path);
    if (open(archive(1), folder, file))
        return true;
    m_guard.ui().error("Errore apertura archivio");
    return false;
}

} // namespace brivalo::environment
