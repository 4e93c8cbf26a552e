#pragma once
// The host's side of the function log: before an entry point is called, the window slot's
// row must exist in TOLVELOGFUNZ of the user database, because the library only updates it.

#include <QString>
#include <optional>

namespace brivalo::host {

class SlotRegistration {
public:
    /// userDatabase: the path of user.fdb (embedded, connected as SYSDBA with UTF8 text).
    explicit SlotRegistration(QString userDatabase) : m_userDatabase(std::move(userDatabase)) {}

    /// "<hostFolder>/user/user.fdb"
    static QString userDatabaseOf(const QString& hostFolder);

    /// Adds the slot's row when it is missing. Returns a warning (Italian text with the
    /// technical cause) when the database is missing or the write fails; the caller goes on.
    std::optional<QString> ensureSlot(qint32 slot) const;

private:
    QString m_userDatabase;
};

} // namespace brivalo::host
