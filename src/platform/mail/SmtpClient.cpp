#include "platform/mail/SmtpClient.h"

#include "platform/mail/HeaderEncoding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <curl/curl.h>
#include <memory>
#include <new>

namespace brivalo::mail {
namespace {

void initialiseCurlOnce() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

/// A libcurl string list that frees itself.
class CurlList {
public:
    void append(const QByteArray& line) {
        curl_slist* head = curl_slist_append(m_list.get(), line.constData());
        if (!head)
            throw std::bad_alloc();
        (void)m_list.release();
        m_list.reset(head);
    }
    curl_slist* get() const { return m_list.get(); }
    /// Hands the list over to libcurl (curl_mime_headers with take ownership).
    curl_slist* release() { return m_list.release(); }

private:
    std::unique_ptr<curl_slist, ListDeleter> m_list;
};

/// What the pre-request callback learns: libcurl calls it once the connection is up and
/// the login done, just before MAIL FROM.
struct LoginGate {
    const SmtpClient::Confirmation* confirm = nullptr;
    bool reached = false;
    bool declined = false;
    QString failure;
};

int afterLogin(void* data, char*, char*, int, int) {
    auto* gate = static_cast<LoginGate*>(data);
    gate->reached = true;
    try {
        if (!*gate->confirm || (*gate->confirm)())
            return CURL_PREREQFUNC_OK;
        gate->declined = true;
    } catch (const std::exception& e) {
        gate->failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        gate->failure = "unexpected error while asking for confirmation";
    }
    return CURL_PREREQFUNC_ABORT;
}

bool validHost(const QString& host) {
    if (host.isEmpty())
        return false;
    for (QChar c : host)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/?#@\\").contains(c))
            return false;
    return true;
}

QByteArray serverUrl(const SmtpAccount& account) {
    QString host = account.host;
    if (host.contains(':') && !host.startsWith('['))
        host = "[" + host + "]";
    const QString scheme = account.encryption == SmtpEncryption::ImplicitTls ? "smtps" : "smtp";
    return QString("%1://%2:%3").arg(scheme, host).arg(account.port).toUtf8();
}

QByteArray crlfLines(QString text) {
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text.toUtf8().replace("\n", "\r\n");
}

QByteArray messageId(const MailAddress& sender) {
    const quint64 random = QRandomGenerator::system()->generate64();
    const QString domain = sender.address.mid(sender.address.lastIndexOf('@') + 1);
    return QString("<%1.%2@%3>")
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(random, 16, 16, QChar('0'))
        .arg(domain)
        .toUtf8();
}

QByteArray contentType(const QString& fileName) {
    return fileName.endsWith(".csv", Qt::CaseInsensitive) ? "text/csv" : "application/octet-stream";
}

/// Why the message cannot go, before any connection; empty when it can.
QString unusableMessage(const MailMessage& message) {
    if (!isValidAddress(message.sender.address))
        return "invalid sender address: " + message.sender.address;
    if (message.recipients.isEmpty())
        return "no recipient";
    for (const MailAddress& recipient : message.recipients)
        if (!isValidAddress(recipient.address))
            return "invalid recipient address: " + recipient.address;
    for (const MailAttachment& attachment : message.attachments) {
        const QFileInfo file(attachment.path);
        if (!file.isFile() || !file.isReadable())
            return "cannot read the attachment " + attachment.path;
    }
    return QString();
}

SmtpOutcome failed(SmtpOutcome::Stage stage, const QString& cause) {
    return SmtpOutcome{stage, cause};
}

} // namespace

SmtpOutcome SmtpClient::send(const SmtpAccount& account, const MailMessage& message,
                             const Confirmation& confirm) {
    if (!validHost(account.host))
        return failed(SmtpOutcome::Stage::NotConnected, "invalid server name: " + account.host);
    if (account.port < 1 || account.port > 65535)
        return failed(SmtpOutcome::Stage::NotConnected, QString("invalid port: %1").arg(account.port));
    if (const QString problem = unusableMessage(message); !problem.isEmpty())
        return failed(SmtpOutcome::Stage::NotSent, problem);
    initialiseCurlOnce();

    // Declared before the easy handle so that they outlive it: libcurl uses them until
    // the handle is cleaned up, which also closes its connection.
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    CurlList recipients;
    CurlList headers;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    CURL* easy = handle.get();
    if (!easy)
        return failed(SmtpOutcome::Stage::NotConnected, "libcurl could not be initialised");

    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = serverUrl(account);
    const QByteArray user = account.userName.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray certificates = QFile::encodeName(account.trustedCertificates);
    const QByteArray from = "<" + message.sender.address.toUtf8() + ">";

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     account.encryption == SmtpEncryption::StartTlsWhenOffered ? long(CURLUSESSL_TRY)
                                                                               : long(CURLUSESSL_ALL));
    if (!certificates.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, certificates.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(account.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(account.responseTimeout));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(account.stallTimeout));
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);

    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
    for (const MailAddress& recipient : message.recipients)
        recipients.append("<" + recipient.address.toUtf8() + ">");
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients.get());

    headers.append("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    headers.append("From: " + encodeMailbox(message.sender));
    headers.append("To: " + encodeMailboxList(message.recipients));
    headers.append("Subject: " + encodeHeaderText("Subject", message.subject));
    headers.append("Message-ID: " + messageId(message.sender));
    headers.append("X-Priority: 3");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

    mime.reset(curl_mime_init(easy));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const QByteArray bodyText = crlfLines(message.body);
    curl_mime_data(body, bodyText.constData(), size_t(bodyText.size()));
    curl_mime_type(body, "text/plain; charset=UTF-8");
    curl_mime_encoder(body, "quoted-printable");
    for (const MailAttachment& attachment : message.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_filedata(part, QFile::encodeName(attachment.path).constData());
        curl_mime_filename(part, nullptr); // the name comes with the header below
        curl_mime_type(part, contentType(attachment.fileName).constData());
        curl_mime_encoder(part, "base64");
        CurlList partHeaders;
        partHeaders.append(attachmentDisposition(attachment.fileName));
        curl_mime_headers(part, partHeaders.release(), 1);
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);

    LoginGate gate;
    gate.confirm = &confirm;
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, afterLogin);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &gate);

    const CURLcode result = curl_easy_perform(easy);
    QString cause =
        errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(result));
    long replyCode = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &replyCode);
    if (replyCode >= 400 && !cause.contains(QString::number(replyCode)))
        cause += QString(" (server reply %1)").arg(replyCode);
    handle.reset(); // closes the connection now, whatever happened

    if (result == CURLE_OK)
        return SmtpOutcome{SmtpOutcome::Stage::Sent, QString()};
    if (!gate.reached)
        return failed(SmtpOutcome::Stage::NotConnected, cause);
    if (gate.declined)
        return SmtpOutcome{SmtpOutcome::Stage::Declined, QString()};
    return failed(SmtpOutcome::Stage::NotSent, gate.failure.isEmpty() ? cause : gate.failure);
}

} // namespace brivalo::mail
