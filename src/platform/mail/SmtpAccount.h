#pragma once
// Where and how SmtpClient reaches the mail server.

#include <QString>

namespace brivalo::mail {

enum class SmtpEncryption {
    /// STARTTLS when the server offers it, otherwise a connection in clear.
    StartTlsWhenOffered,
    /// STARTTLS, and nothing is sent when the server does not offer it.
    StartTlsRequired,
    /// TLS from the first byte (SMTPS, usually port 465).
    ImplicitTls,
};

struct SmtpAccount {
    static constexpr int kDefaultPort = 25;

    /// Server name or address (an IPv6 address without brackets is accepted).
    QString host;
    int port = kDefaultPort;
    /// Login with the LOGIN mechanism.
    QString userName;
    QString password;
    SmtpEncryption encryption = SmtpEncryption::StartTlsWhenOffered;
    /// A PEM file of the certificate authorities to trust; empty: the system's store.
    /// A TLS connection always verifies the server's certificate and name.
    QString trustedCertificates;
    /// Time-outs in seconds: to connect, greet and log in; to wait for each answer of
    /// the server; and the longest stretch without any byte moving while the message goes.
    int connectTimeout = 30;
    int responseTimeout = 60;
    int stallTimeout = 120;
};

} // namespace brivalo::mail
