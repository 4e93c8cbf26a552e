#pragma once
// The query tool's own hold on the archive: a connection opened with the caller's
// connection string and parameters, and one read-only snapshot transaction on which
// every statement of the tool runs, so that no condition typed in the tool can change the
// archive. The archive's metadata is read through the same transaction. Closing the
// session ends the transaction and the connection.

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "query_tool/ArchiveMetadata.h"
#include "query_tool/QueryToolRequest.h"

#include <memory>

namespace brivalo::query_tool {

class QuerySession {
public:
    /// Connects and starts the transaction; throws firebird::Error.
    explicit QuerySession(const QueryToolRequest& request);
    ~QuerySession();
    QuerySession(const QuerySession&) = delete;
    QuerySession& operator=(const QuerySession&) = delete;

    /// Snapshot, no wait, read only.
    static firebird::TransactionParameters readOnlyParameters();

    firebird::Attachment& attachment() { return m_attachment; }
    firebird::Transaction& transaction() { return *m_transaction; }
    ArchiveMetadata& metadata() { return *m_metadata; }
    const QueryToolRequest& request() const { return m_request; }

private:
    QueryToolRequest m_request;
    firebird::Attachment m_attachment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<ArchiveMetadata> m_metadata;
};

} // namespace brivalo::query_tool
