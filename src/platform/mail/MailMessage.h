#pragma once
// One e-mail message: sender, recipients, subject, a plain-text body and attachments
// in order. Texts are UTF-8 inside the program; SmtpClient encodes them for the wire.

#include "platform/mail/MailAddress.h"

#include <QList>
#include <QString>

namespace brivalo::mail {

struct MailAttachment {
    /// The file to read, as a native path.
    QString path;
    /// The name the recipient sees.
    QString fileName;
};

struct MailMessage {
    MailAddress sender;
    QList<MailAddress> recipients;
    QString subject;
    /// Plain text; its lines are sent with CR LF line ends whatever they had.
    QString body;
    QList<MailAttachment> attachments;
};

} // namespace brivalo::mail
