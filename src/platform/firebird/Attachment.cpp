#include "platform/firebird/Attachment.h"

#include "platform/firebird/FirebirdClient.h"
#include "platform/firebird/Transaction.h"

#include <ibase.h>

namespace brivalo::firebird {
namespace {

using detail::Status;

Firebird::IXpbBuilder* connectionBlock(Status& status, const ConnectionParameters& p) {
    Firebird::IXpbBuilder* dpb =
        detail::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, p.userName.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&status, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, p.characterSet.toUtf8().constData());
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    return dpb;
}

} // namespace

Attachment::~Attachment() {
    disconnect();
}

Firebird::IAttachment* Attachment::handle() const {
    if (!m_handle)
        throw Error("database not connected", 0, 0);
    return m_handle;
}

void Attachment::open(const QString& connectionString, const ConnectionParameters& parameters,
                      const CreationParameters* creation) {
    disconnect();
    m_handle = detail::call([&](Status& status) {
        Firebird::IXpbBuilder* dpb = connectionBlock(status, parameters);
        Firebird::IProvider* provider = detail::master()->getDispatcher();
        Firebird::IAttachment* att = nullptr;
        try {
            const QByteArray target = connectionString.toUtf8();
            if (creation) {
                dpb->insertInt(&status, isc_dpb_page_size, creation->pageSize);
                if (!creation->defaultCharacterSet.isEmpty())
                    dpb->insertString(&status, isc_dpb_set_db_charset,
                                      creation->defaultCharacterSet.toUtf8().constData());
                att = provider->createDatabase(&status, target.constData(), dpb->getBufferLength(&status),
                                               dpb->getBuffer(&status));
            } else {
                att = provider->attachDatabase(&status, target.constData(), dpb->getBufferLength(&status),
                                               dpb->getBuffer(&status));
            }
        } catch (...) {
            dpb->dispose();
            provider->release();
            throw;
        }
        dpb->dispose();
        provider->release();
        return att;
    });
    m_connectionString = connectionString;
}

void Attachment::connect(const QString& connectionString, const ConnectionParameters& parameters) {
    open(connectionString, parameters, nullptr);
}

void Attachment::create(const QString& connectionString, const ConnectionParameters& parameters,
                        const CreationParameters& creation) {
    open(connectionString, parameters, &creation);
}

void Attachment::disconnect() noexcept {
    if (!m_handle)
        return;
    try {
        detail::call([&](Status& status) { m_handle->detach(&status); });
        m_handle->release();
    } catch (const Error&) {
        // The attachment is gone either way; drop our reference.
        m_handle->release();
    }
    m_handle = nullptr;
}

void Attachment::executeImmediate(Transaction& transaction, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    detail::call([&](Status& status) {
        handle()->execute(&status, transaction.handle(), 0, text.constData(), 3, nullptr, nullptr, nullptr,
                          nullptr);
    });
}

} // namespace brivalo::firebird
