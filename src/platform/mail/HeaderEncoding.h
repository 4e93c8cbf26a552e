#pragma once
// Header values of a message as the mail standards want them: printable ASCII only, so
// text in other characters goes as "encoded words" of UTF-8 (=?UTF-8?B?...?=), and long
// values are folded over several lines. Control characters of a value (a line break
// typed into a subject) become blanks, so a value can never start a header of its own.

#include "platform/mail/MailAddress.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brivalo::mail {

/// A value of free text (the subject) for a header of the given name: as it is when it
/// is short printable ASCII, otherwise as encoded words on folded lines.
QByteArray encodeHeaderText(const QString& headerName, const QString& text);

/// A mailbox for From and To: the display name (quoted, or as encoded words) followed
/// by "<" address ">"; the bare address when there is no name.
QByteArray encodeMailbox(const MailAddress& mailbox);

/// Several mailboxes separated by commas, one per folded line.
QByteArray encodeMailboxList(const QList<MailAddress>& mailboxes);

/// The Content-Disposition header of an attachment: its file name quoted when it is
/// ASCII; otherwise in the RFC 2231 form (filename*=UTF-8''...) read by current mail
/// programs, followed by an encoded-word form for the older ones.
QByteArray attachmentDisposition(const QString& fileName);

} // namespace brivalo::mail
