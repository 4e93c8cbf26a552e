#pragma once
// E-mail addresses as a user types them: one mailbox ("mario@studio.it" or
// "Studio Rossi <mario@studio.it>") or a list of mailboxes separated by commas or
// semicolons. Only what can safely go into an SMTP envelope is accepted: an address with
// a blank, a control character or an angle bracket would change the commands sent to
// the server, so it is refused instead.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::mail {

struct MailAddress {
    /// The name shown beside the address; may be empty.
    QString displayName;
    /// local-part "@" domain.
    QString address;
};

struct AddressList {
    QList<MailAddress> addresses;
    /// The entries that are not a mailbox, as typed (trimmed).
    QStringList invalid;
};

/// Splits a list at commas and semicolons that stand outside double quotes and angle
/// brackets; blank entries (",," or a trailing ";") are skipped.
AddressList parseAddressList(const QString& text);

/// One mailbox, bare or as name + "<" + address + ">" (the name may be between double
/// quotes); nothing when the text is not one.
std::optional<MailAddress> parseMailbox(const QString& text);

/// Whether an address can stand in the envelope: a non-empty local part and domain
/// around its last "@", no blank, control character or any of <>()[]\,;:" , and a
/// domain of non-empty labels separated by dots.
bool isValidAddress(const QString& address);

} // namespace brivalo::mail
