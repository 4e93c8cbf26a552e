#pragma once
// Sends one message through an SMTP server (libcurl): connects, greets, switches to TLS
// as the account says, logs in with the LOGIN mechanism, then asks the caller whether
// to go on while the connection is open, and only then sends the envelope and the MIME
// message (a plain-text part and the attachments in order, base64). The connection is
// closed before send() returns, whatever happened; nothing is kept between calls.
// Secrets never leave: the password goes only to the server, and the texts of the
// outcome come from libcurl and the server's answers, which do not hold it.

#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpAccount.h"

#include <QString>
#include <functional>

namespace brivalo::mail {

struct SmtpOutcome {
    enum class Stage {
        /// The server accepted the message.
        Sent,
        /// No authenticated connection: refused, unknown host, time-out, TLS, login.
        NotConnected,
        /// The caller answered no after the login: nothing was sent.
        Declined,
        /// The message could not be built or the server did not take it.
        NotSent,
    };
    Stage stage = Stage::NotSent;
    /// The technical cause (English, from libcurl or the server), empty when sent.
    QString errorText;
};

class SmtpClient {
public:
    /// Called once the login succeeded; false ends without sending.
    using Confirmation = std::function<bool()>;

    /// Sends `message`. The recipients, the sender and the attachments are checked
    /// before connecting (NotSent with the cause when one is not usable).
    SmtpOutcome send(const SmtpAccount& account, const MailMessage& message, const Confirmation& confirm);
};

} // namespace brivalo::mail
