#pragma once
// The mail account of the 2017 communication: the Spe17_Mail_ keys of the archive's
// TABX, company-wide (no user number). Values are stored as typed, apostrophes
// included. The password is stored sealed (AES-256-GCM) with the key of this
// installation, a file beside the host's user database; a password stored in clear by an
// older version is still read, and sealed at the next save.

#include "platform/mail/SmtpAccount.h"

#include <QString>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::spesometro2017 {

struct MailSettings {
    static constexpr const char* kDescrAccount = "Spe17_Mail_DescrAccount";
    static constexpr const char* kIndirizzo = "Spe17_Mail_Indirizzo";
    static constexpr const char* kNomeAccount = "Spe17_Mail_NomeAccount";
    static constexpr const char* kPassword = "Spe17_Mail_Password";
    static constexpr const char* kSmtp = "Spe17_Mail_Smtp";
    static constexpr const char* kPortaSmtp = "Spe17_Mail_PortaSmtp";
    static constexpr const char* kOggettoMail = "Spe17_Mail_OggettoMail";
    static constexpr const char* kTestoMail = "Spe17_Mail_TestoMail";
    /// "1": refuse to send over a connection in clear.
    static constexpr const char* kConnessioneCifrata = "Spe17_Mail_ConnessioneCifrata";
    /// The port of SMTP over TLS from the first byte.
    static constexpr int kImplicitTlsPort = 465;

    QString descrAccount;
    QString indirizzo;
    QString nomeAccount;
    QString password;
    QString smtp;
    QString portaSmtp;
    QString oggettoMail;
    QString testoMail;
    bool connessioneCifrata = false;

    /// The port typed, when it is a whole number from 1 to 65535 (blanks around it
    /// ignored); otherwise the standard SMTP port 25.
    int port() const;
    /// Whether every value a send needs is there (all but the port).
    bool complete() const;
    /// The account SmtpClient uses: port 465 speaks TLS from the first byte; any other
    /// port uses STARTTLS when the server offers it, and requires it when
    /// connessioneCifrata is on.
    mail::SmtpAccount account() const;
};

class MailSettingsStore {
public:
    explicit MailSettingsStore(environment::TTabXForm& environment);

    struct Loaded {
        MailSettings settings;
        /// A sealed password was stored that this installation's key cannot open (the
        /// archive comes from another installation, or the key file is gone): the
        /// password reads as empty and must be typed again.
        bool passwordUnreadable = false;
    };

    /// Reads every key; an absent key reads as empty.
    Loaded load();
    static constexpr const char* kNotSealed =
        "Impossibile cifrare la password di posta: le impostazioni non sono state salvate.";
    static constexpr const char* kNotWritten = "Impossibile salvare le impostazioni di posta nell'archivio.";
    /// Longest sealed password a TABX text holds.
    static constexpr int kTextColumnWidth = 255;

    /// Writes every key, the password sealed. Empty on success; otherwise the message
    /// for the user, the cause going to the technical log. When the password cannot be
    /// sealed (or sealed it does not fit the column) nothing is written.
    QString save(const MailSettings& settings);

    /// The key file of this installation: "user\brivalo-mail.key" in the host folder.
    QString keyFile() const;

private:
    environment::TTabXForm& m_environment;
};

} // namespace brivalo::spesometro2017
