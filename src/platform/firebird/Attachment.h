#pragma once
// An attachment to one Firebird database, embedded (a plain path) or on a server
// ("server:path", "server/port:alias"). Text travels as UTF-8 (lc_ctype UTF8).

#include "platform/firebird/FirebirdError.h"

#include <QString>

namespace Firebird {
class IAttachment;
}

namespace brivalo::firebird {

class Transaction;

struct ConnectionParameters {
    QString userName = "SYSDBA";
    QString password;
    QString characterSet = "UTF8";
};

struct CreationParameters {
    int pageSize = 4096;
    int dialect = 3;
    QString defaultCharacterSet = "WIN1252";
};

class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    /// Connects; throws Error when the database cannot be opened. Disconnects first.
    void connect(const QString& connectionString, const ConnectionParameters& parameters);
    /// Creates an empty database and stays connected to it; throws Error.
    void create(const QString& connectionString, const ConnectionParameters& parameters,
                const CreationParameters& creation = {});
    /// Closes the attachment; errors while closing are ignored.
    void disconnect() noexcept;

    bool isConnected() const { return m_handle != nullptr; }
    const QString& connectionString() const { return m_connectionString; }
    Firebird::IAttachment* handle() const;

    /// Runs a statement without parameters or results (DDL, SAVEPOINT) in the transaction.
    void executeImmediate(Transaction& transaction, const QString& sql);

private:
    /// Attaches, or creates when creation parameters are given.
    void open(const QString& connectionString, const ConnectionParameters& parameters,
              const CreationParameters* creation);

    Firebird::IAttachment* m_handle = nullptr;
    QString m_connectionString;
};

} // namespace brivalo::firebird
