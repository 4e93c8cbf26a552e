#include "SlotRegistration.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace brivalo::host {

QString SlotRegistration::userDatabaseOf(const QString& hostFolder) {
    return QDir(hostFolder).filePath("user/user.fdb");
}

std::optional<QString> SlotRegistration::ensureSlot(qint32 slot) const {
    if (!QFileInfo(m_userDatabase).isFile())
        return QString("archivio utenti non trovato: %1").arg(QDir::toNativeSeparators(m_userDatabase));
    try {
        firebird::Attachment database;
        database.connect(m_userDatabase, {});
        firebird::Transaction transaction(database);
        firebird::Statement upsert(transaction, "UPDATE OR INSERT INTO TOLVELOGFUNZ (IDFINESTRA) VALUES (?) "
                                                "MATCHING (IDFINESTRA)");
        upsert.bind(0, slot);
        upsert.execute();
        transaction.commit();
    } catch (const firebird::Error& error) {
        return QString("registrazione della finestra %1 in TOLVELOGFUNZ non riuscita: %2")
            .arg(slot)
            .arg(error.technical().simplified());
    }
    return std::nullopt;
}

} // namespace brivalo::host
