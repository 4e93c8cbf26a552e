#pragma once
// A transaction on one attachment, with the parameters the caller names
// ("isc_tpb_concurrency", "isc_tpb_nowait", ...), commit, commit retaining,
// rollback and savepoints. A transaction still active when destroyed is rolled back.

#include <QString>
#include <QStringList>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace brivalo::firebird {

class Attachment;

class TransactionParameters {
public:
    /// The server's default: concurrency, wait, read-write.
    TransactionParameters() = default;
    /// "isc_tpb_concurrency", "isc_tpb_nowait", "isc_tpb_read_committed", "isc_tpb_rec_version",
    /// "isc_tpb_wait", "isc_tpb_read", "isc_tpb_write", "isc_tpb_consistency"; unknown names throw Error.
    static TransactionParameters fromNames(const QStringList& names);
    /// Snapshot isolation without waiting on locks: the windows' own transactions.
    static TransactionParameters concurrencyNoWait() {
        return fromNames({"isc_tpb_concurrency", "isc_tpb_nowait"});
    }

    const std::vector<unsigned char>& tags() const { return m_tags; }

private:
    std::vector<unsigned char> m_tags;
};

class Transaction {
public:
    explicit Transaction(Attachment& attachment, TransactionParameters parameters = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setParameters(TransactionParameters parameters) { m_parameters = std::move(parameters); }
    Attachment& attachment() const { return m_attachment; }

    void start();
    /// Starts the transaction when it is not active.
    void ensureStarted();
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    /// Discards uncommitted work and starts again, so later reads see what others committed.
    void restart();

    void savepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);

    /// The client handle; starts the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    Attachment& m_attachment;
    TransactionParameters m_parameters;
    Firebird::ITransaction* m_handle = nullptr;
};

} // namespace brivalo::firebird
