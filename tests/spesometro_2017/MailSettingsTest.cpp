/*
 * Tests MailSettingsStore saving and loading the mail account in an environment's archive. Values
 * go into company-wide TABX rows, while the password is sealed with SecretCipher using a key file
 * in the host's user folder. A plain stored password still loads and is sealed at the next save. A
 * missing key makes the password unreadable, and a key that cannot be written stops the whole
 * save. Further tests cover the parsing of the port, the choice of encryption and which fields
 * complete() needs.
 */
#include "spesometro_2017/MailSettings.h"

#include "MailEnvironment.h"
#include "platform/mail/SecretCipher.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::mail::SecretCipher;
using brivalo::mail::SmtpEncryption;
using brivalo::testing::HostFixture;
using brivalo::testing::MailEnvironment;

namespace {

// Compares field by field, so a failure names the field that differs.
void expectSame(const MailSettings& a, const MailSettings& b) {
    EXPECT_EQ(a.descrAccount, b.descrAccount);
    EXPECT_EQ(a.indirizzo, b.indirizzo);
    EXPECT_EQ(a.nomeAccount, b.nomeAccount);
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.smtp, b.smtp);
    EXPECT_EQ(a.portaSmtp, b.portaSmtp);
    EXPECT_EQ(a.oggettoMail, b.oggettoMail);
    EXPECT_EQ(a.testoMail, b.testoMail);
    EXPECT_EQ(a.connessioneCifrata, b.connessioneCifrata);
}

// Adds an apostrophe to the description, a line break to the body and required encryption, on port
// 587.
MailSettings typed() {
    MailSettings s = MailEnvironment::settingsFor(587, QString::fromUtf8("pa'ss è"));
    s.descrAccount = "Studio D'Amico";
    s.testoMail = QString::fromUtf8("Riga 1 dell'invio\nRiga 2");
    s.connessioneCifrata = true;
    return s;
}

} // namespace

// An archive with no stored rows loads default settings, and the password is not flagged as
// unreadable.
TEST(MailSettingsTest, AbsentKeysReadAsEmpty) {
    MailEnvironment env;
    const MailSettingsStore::Loaded loaded = MailSettingsStore(env.environment()).load();
    expectSame(loaded.settings, MailSettings{});
    EXPECT_FALSE(loaded.passwordUnreadable);
}

TEST(MailSettingsTest, RoundTripStoresValuesAsTypedCompanyWideAndThePasswordSealed) {
    MailEnvironment env;
    MailSettingsStore store(env.environment());
    ASSERT_EQ(store.save(typed()), "");
    expectSame(store.load().settings, typed());

    // As typed, apostrophes included, in rows without a user.
    EXPECT_EQ(env.storedValue("Spe17_Mail_DescrAccount"), "Studio D'Amico");
    EXPECT_EQ(env.storedValue("Spe17_Mail_OggettoMail"), "Spesometro: i file dell'anno");
    // The body goes into the MEMO column with its "\n" kept. The encryption flag is stored as "1".
    EXPECT_EQ(env.storedValue("Spe17_Mail_TestoMail", "MEMO"), "Riga 1 dell'invio\nRiga 2");
    EXPECT_EQ(env.storedValue("Spe17_Mail_PortaSmtp"), "587");
    EXPECT_EQ(env.storedValue("Spe17_Mail_ConnessioneCifrata"), "1");
    const QString stored = env.storedValue("Spe17_Mail_Password");
    // Only the sealed form is stored; the clear password does not appear.
    EXPECT_TRUE(SecretCipher::isSealed(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("pa'ss"));

    // The key beside the user database, for its owner only.
    EXPECT_EQ(store.keyFile(), env.host().nativeHostFolder() + "/user/brivalo-mail.key");
    QFile key(store.keyFile());
    // The key file holds exactly kKeyBytes bytes and has no read or write bits for group or
    // others.
    EXPECT_EQ(key.size(), SecretCipher::kKeyBytes);
    EXPECT_EQ(key.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(MailSettingsTest, AClearPasswordOfAnOlderVersionIsReadAndSealedAtTheNextSave) {
    MailEnvironment env;
    // A plain password row, as if written without sealing, is inserted directly.
    HostFixture::execute(
        env.host().nativeArchivePath(),
        {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (900, 'Spe17_Mail_Password', 'vecchia')"});
    MailSettingsStore store(env.environment());
    MailSettingsStore::Loaded loaded = store.load();
    // An unsealed value is read as the password itself, not flagged as unreadable.
    EXPECT_EQ(loaded.settings.password, "vecchia");
    EXPECT_FALSE(loaded.passwordUnreadable);

    ASSERT_EQ(store.save(loaded.settings), "");
    EXPECT_TRUE(SecretCipher::isSealed(env.storedValue("Spe17_Mail_Password")));
    EXPECT_EQ(store.load().settings.password, "vecchia");
    // Saving replaced the plain row instead of adding a second one.
    EXPECT_EQ(HostFixture::queryText(env.host().nativeArchivePath(),
                                     "SELECT COUNT(*) FROM TABX WHERE NOME='Spe17_Mail_Password'"),
              "1");
}

TEST(MailSettingsTest, APasswordSealedByAnotherInstallationReadsAsUnreadable) {
    MailEnvironment env;
    MailSettingsStore store(env.environment());
    ASSERT_EQ(store.save(typed()), "");
    // Deleting the key leaves the stored ciphertext impossible to open.
    ASSERT_TRUE(QFile::remove(store.keyFile()));

    const MailSettingsStore::Loaded loaded = store.load();
    EXPECT_TRUE(loaded.passwordUnreadable);
    // Only the password is lost; the other fields still load. The log records the failure without
    // the password, and complete() is false, so sending would be refused.
    EXPECT_EQ(loaded.settings.password, "");
    EXPECT_EQ(loaded.settings.nomeAccount, "mario");
    EXPECT_TRUE(env.technicalLog().contains("lettura password di posta"));
    EXPECT_FALSE(env.technicalLog().contains("pa'ss"));
    EXPECT_FALSE(loaded.settings.complete());
}

TEST(MailSettingsTest, APasswordThatCannotBeSealedWritesNothing) {
    MailEnvironment env;
    MailSettingsStore store(env.environment());
    // A folder at the key path makes sealing fail.
    ASSERT_TRUE(QDir().mkpath(store.keyFile())); // a folder where the key should be
    EXPECT_EQ(store.save(typed()), MailSettingsStore::kNotSealed);
    // No row is written at all, not even the non-secret fields, so sealing takes place before any
    // write.
    EXPECT_EQ(env.storedValue("Spe17_Mail_DescrAccount"), "<no row>");
    EXPECT_EQ(env.storedValue("Spe17_Mail_Password"), "<no row>");
    EXPECT_FALSE(env.technicalLog().contains("pa'ss"));
}

TEST(MailSettingsTest, ThePortIsTheTypedWholeNumberOrTwentyFive) {
    // Only a whole number from 1 to 65535, with surrounding blanks trimmed as in " 2525 ", is
    // kept. Empty, signed, decimal, hexadecimal, zero and out-of-range input all give 25, for
    // port() and account() alike.
    const std::pair<const char*, int> cases[] = {
        {"", 25},   {"587", 587}, {" 2525 ", 2525}, {"porta", 25}, {"25a", 25},         {"12.5", 25},
        {"-1", 25}, {"0", 25},    {"65535", 65535}, {"65536", 25}, {"99999999999", 25}, {"0x1A", 25},
    };
    for (const auto& [typedPort, port] : cases) {
        MailSettings s;
        s.portaSmtp = typedPort;
        EXPECT_EQ(s.port(), port) << typedPort;
        EXPECT_EQ(s.account().port, port) << typedPort;
    }
}

TEST(MailSettingsTest, EncryptionFollowsThePortAndTheSetting) {
    struct Case {
        const char* port;
        bool required;
        SmtpEncryption encryption;
    };
    // Port 465 gives implicit TLS whatever the flag. For the other ports the flag chooses between
    // required STARTTLS and STARTTLS when offered. An empty port with the flag set gives
    // StartTlsRequired.
    const Case cases[] = {
        {"25", false, SmtpEncryption::StartTlsWhenOffered}, {"587", true, SmtpEncryption::StartTlsRequired},
        {"465", false, SmtpEncryption::ImplicitTls},        {"465", true, SmtpEncryption::ImplicitTls},
        {"", true, SmtpEncryption::StartTlsRequired},
    };
    for (const Case& c : cases) {
        MailSettings s = typed();
        s.portaSmtp = c.port;
        s.connessioneCifrata = c.required;
        EXPECT_EQ(s.account().encryption, c.encryption) << c.port << " " << c.required;
        EXPECT_EQ(s.account().host, "127.0.0.1");
        EXPECT_EQ(s.account().userName, "mario");
    }
}

TEST(MailSettingsTest, EveryValueButThePortIsNeededToSend) {
    EXPECT_TRUE(typed().complete());
    MailSettings noPort = typed();
    noPort.portaSmtp.clear();
    // The port may be empty, since port() falls back to 25.
    EXPECT_TRUE(noPort.complete());
    // Clearing any one of these seven fields, one at a time through a pointer to member, makes
    // complete() false; the encryption flag is not among them.
    QString MailSettings::*const needed[] = {&MailSettings::descrAccount, &MailSettings::indirizzo,
                                             &MailSettings::nomeAccount,  &MailSettings::password,
                                             &MailSettings::smtp,         &MailSettings::oggettoMail,
                                             &MailSettings::testoMail};
    for (auto field : needed) {
        MailSettings s = typed();
        (s.*field).clear();
        EXPECT_FALSE(s.complete());
    }
}
