/*
 * Opens the tool's connection and its single read-only transaction, then reads metadata through
 * that transaction. Teardown runs in reverse order: metadata, then a rollback, then the
 * transaction, then the connection.
 */
#include "query_tool/QuerySession.h"

namespace brivalo::query_tool {

QuerySession::QuerySession(const QueryToolRequest& request) : m_request(request) {
    m_attachment.connect(request.connectionString, request.connection);
    m_transaction = std::make_unique<firebird::Transaction>(m_attachment, readOnlyParameters());
    m_transaction->start();
    m_metadata = std::make_unique<ArchiveMetadata>(*m_transaction);
}

QuerySession::~QuerySession() {
    // The metadata reads through the transaction, so it is released before the transaction ends.
    m_metadata.reset();
    try {
        // A server error on rollback is swallowed, so the disconnect below still runs.
        if (m_transaction && m_transaction->isActive())
            m_transaction->rollback(); // it only read
    } catch (const firebird::Error&) {
        // the connection goes anyway
    }
    m_transaction.reset();
    m_attachment.disconnect();
}

firebird::TransactionParameters QuerySession::readOnlyParameters() {
    return firebird::TransactionParameters::fromNames(
        {"isc_tpb_concurrency", "isc_tpb_nowait", "isc_tpb_read"});
}

} // namespace brivalo::query_tool
