#include "platform/firebird/Transaction.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdClient.h"

#include <ibase.h>
#include <map>

namespace brivalo::firebird {

using detail::Status;

TransactionParameters TransactionParameters::fromNames(const QStringList& names) {
    static const std::map<QString, unsigned char> known = {
        {"isc_tpb_consistency", isc_tpb_consistency},
        {"isc_tpb_concurrency", isc_tpb_concurrency},
        {"isc_tpb_wait", isc_tpb_wait},
        {"isc_tpb_nowait", isc_tpb_nowait},
        {"isc_tpb_read", isc_tpb_read},
        {"isc_tpb_write", isc_tpb_write},
        {"isc_tpb_read_committed", isc_tpb_read_committed},
        {"isc_tpb_rec_version", isc_tpb_rec_version},
    };
    TransactionParameters p;
    for (const QString& name : names) {
        auto it = known.find(name.trimmed().toLower());
        if (it == known.end())
            throw Error("unknown transaction parameter " + name, 0, 0);
        p.m_tags.push_back(it->second);
    }
    return p;
}

Transaction::Transaction(Attachment& attachment, TransactionParameters parameters)
    : m_attachment(attachment), m_parameters(std::move(parameters)) {}

Transaction::~Transaction() {
    if (!m_handle)
        return;
    try {
        rollback();
    } catch (const Error&) {
        m_handle = nullptr;
    }
}

void Transaction::start() {
    if (m_handle)
        throw Error("transaction already active", 0, 0);
    m_handle = detail::call([&](Status& status) {
        Firebird::IXpbBuilder* tpb =
            detail::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0);
        for (unsigned char tag : m_parameters.tags())
            tpb->insertTag(&status, tag);
        Firebird::ITransaction* tr = nullptr;
        try {
            tr = m_attachment.handle()->startTransaction(&status, tpb->getBufferLength(&status),
                                                         tpb->getBuffer(&status));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
        return tr;
    });
}

void Transaction::ensureStarted() {
    if (!m_handle)
        start();
}

Firebird::ITransaction* Transaction::handle() {
    ensureStarted();
    return m_handle;
}

void Transaction::commit() {
    if (!m_handle)
        return;
    detail::call([&](Status& status) { m_handle->commit(&status); });
    m_handle = nullptr; // a successful commit releases the interface
}

void Transaction::commitRetaining() {
    if (!m_handle)
        return;
    detail::call([&](Status& status) { m_handle->commitRetaining(&status); });
}

void Transaction::rollback() {
    if (!m_handle)
        return;
    Firebird::ITransaction* tr = m_handle;
    m_handle = nullptr;
    try {
        detail::call([&](Status& status) { tr->rollback(&status); });
    } catch (const Error&) {
        tr->release(); // the connection is gone; the server rolls back on its own
        throw;
    }
}

void Transaction::restart() {
    rollback();
    start();
}

void Transaction::savepoint(const QString& name) {
    m_attachment.executeImmediate(*this, "SAVEPOINT " + name);
}

void Transaction::releaseSavepoint(const QString& name) {
    m_attachment.executeImmediate(*this, "RELEASE SAVEPOINT " + name);
}

void Transaction::rollbackToSavepoint(const QString& name) {
    m_attachment.executeImmediate(*this, "ROLLBACK TO SAVEPOINT " + name);
}

} // namespace brivalo::firebird
