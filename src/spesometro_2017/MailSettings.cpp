/*
 * Turns the mail settings into an SMTP account and stores them as company-wide TABX keys, each
 * kept as typed. The password is sealed with a cipher whose key lives in a file under the host
 * folder and opened again on load; a stored password that is not sealed is taken as it is.
 */
#include "spesometro_2017/MailSettings.h"

#include "environment/TTabXForm.h"
#include "platform/mail/SecretCipher.h"
#include "platform/text/HostPath.h"

namespace brivalo::spesometro2017 {

using environment::TTabXForm;

int MailSettings::port() const {
    bool whole = false;
    const int number = portaSmtp.trimmed().toInt(&whole, 10);
    // A blank, non-numeric or out-of-range port, such as "0" or "70000", falls back to the
    // account's default port.
    return whole && number >= 1 && number <= 65535 ? number : mail::SmtpAccount::kDefaultPort;
}

bool MailSettings::complete() const {
    // Every text field but the port must be non-empty; the port falls back to its default instead,
    // and the encryption switch is a bool.
    for (const QString* value :
         {&descrAccount, &indirizzo, &nomeAccount, &password, &smtp, &oggettoMail, &testoMail})
        if (value->isEmpty())
            return false;
    return true;
}

mail::SmtpAccount MailSettings::account() const {
    mail::SmtpAccount account;
    account.host = smtp.trimmed();
    account.port = port();
    account.userName = nomeAccount;
    account.password = password;
    // The implicit-TLS port wins over the switch; otherwise the switch only chooses between
    // requiring STARTTLS and using it when the server offers it.
    if (account.port == kImplicitTlsPort)
        account.encryption = mail::SmtpEncryption::ImplicitTls;
    else if (connessioneCifrata)
        account.encryption = mail::SmtpEncryption::StartTlsRequired;
    else
        account.encryption = mail::SmtpEncryption::StartTlsWhenOffered;
    return account;
}

MailSettingsStore::MailSettingsStore(TTabXForm& environment) : m_environment(environment) {}

QString MailSettingsStore::keyFile() const {
    return text::nativePath(m_environment.host().hostFolder + "user\\brivalo-mail.key");
}

MailSettingsStore::Loaded MailSettingsStore::load() {
    Loaded loaded;
    MailSettings& s = loaded.settings;
    s.descrAccount = m_environment.ValoreTabX(MailSettings::kDescrAccount);
    s.indirizzo = m_environment.ValoreTabX(MailSettings::kIndirizzo);
    s.nomeAccount = m_environment.ValoreTabX(MailSettings::kNomeAccount);
    s.smtp = m_environment.ValoreTabX(MailSettings::kSmtp);
    s.portaSmtp = m_environment.ValoreTabX(MailSettings::kPortaSmtp);
    s.oggettoMail = m_environment.ValoreTabX(MailSettings::kOggettoMail);
    s.testoMail = m_environment.ValoreMTabX(MailSettings::kTestoMail);
    s.connessioneCifrata = m_environment.ValoreTabX(MailSettings::kConnessioneCifrata) == "1";
    const QString stored = m_environment.ValoreTabX(MailSettings::kPassword);
    // Returning here skips the cipher, so a password stored in clear needs no key file.
    if (!mail::SecretCipher::isSealed(stored)) {
        s.password = stored; // in clear, from an older version: sealed at the next save
        return loaded;
    }
    try {
        s.password = mail::SecretCipher(keyFile()).open(stored, MailSettings::kPassword);
    } catch (const mail::SecretError& e) {
        // The password stays empty and passwordUnreadable tells the caller why; the cause goes
        // only to the technical log.
        loaded.passwordUnreadable = true;
        m_environment.technicalLog().write("lettura password di posta", QString::fromStdString(e.what()));
    }
    return loaded;
}

QString MailSettingsStore::save(const MailSettings& s) {
    QString sealedPassword;
    // An empty password is stored as an empty value, without sealing.
    if (!s.password.isEmpty()) {
        try {
            sealedPassword = mail::SecretCipher(keyFile()).seal(s.password, MailSettings::kPassword);
        } catch (const mail::SecretError& e) {
            m_environment.technicalLog().write("cifratura password di posta",
                                               QString::fromStdString(e.what()));
            return kNotSealed;
        }
        // A sealed password longer than the text column is refused before any key is written, so
        // the stored settings stay as they were.
        if (sealedPassword.size() > kTextColumnWidth) {
            m_environment.technicalLog().write(
                "cifratura password di posta",
                QString("sealed password of %1 characters, longer than the column")
                    .arg(sealedPassword.size()));
            return kNotSealed;
        }
    }
    struct Value {
        const char* key;
        QString text;
        bool memo;
    };
    const Value values[] = {
        {MailSettings::kDescrAccount, s.descrAccount, false},
        {MailSettings::kIndirizzo, s.indirizzo, false},
        {MailSettings::kNomeAccount, s.nomeAccount, false},
        {MailSettings::kPassword, sealedPassword, false},
        {MailSettings::kSmtp, s.smtp, false},
        {MailSettings::kPortaSmtp, s.portaSmtp, false},
        {MailSettings::kOggettoMail, s.oggettoMail, false},
        {MailSettings::kTestoMail, s.testoMail, true},
        {MailSettings::kConnessioneCifrata, s.connessioneCifrata ? "1" : "0", false},
    };
    constexpr auto asTyped = TTabXForm::TabXText::AsTyped;
    bool written = true;
    // Each key is tried even after a failure; the result only says whether all of them were
    // written.
    for (const Value& v : values)
        written = (v.memo ? m_environment.SettaValoreMTabX(v.key, v.text, false, asTyped)
                          : m_environment.SettaValoreTabX(v.key, v.text, false, asTyped)) &&
                  written;
    // An empty string means every key was written.
    return written ? QString() : QString(kNotWritten);
}

} // namespace brivalo::spesometro2017
