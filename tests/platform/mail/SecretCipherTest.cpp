#include "platform/mail/SecretCipher.h"
#include "support/TempDir.h"

#include "support/QtPrinters.h"
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using brivalo::mail::SecretCipher;
using brivalo::mail::SecretError;
using brivalo::testing::TempDir;

namespace {

const char* const kContext = "Spe17_Mail_Password";

} // namespace

TEST(SecretCipherTest, SealsAndOpensWithTheInstallationKey) {
    TempDir dir;
    const SecretCipher cipher(dir.file("user/chiave.key"));
    for (const QString& secret : {QString("segreta"), QString::fromUtf8("pa'ss è \U0001F511"), QString("")}) {
        const QString sealed = cipher.seal(secret, kContext);
        EXPECT_TRUE(SecretCipher::isSealed(sealed));
        if (!secret.isEmpty()) {
            EXPECT_FALSE(sealed.contains(secret));
        }
        EXPECT_EQ(cipher.open(sealed, kContext), secret);
    }
    // A fresh nonce every time: the same secret never seals to the same text.
    EXPECT_NE(cipher.seal("segreta", kContext), cipher.seal("segreta", kContext));
    EXPECT_FALSE(SecretCipher::isSealed("segreta"));
}

TEST(SecretCipherTest, TheKeyFileIsCreatedOnceForItsOwnerOnly) {
    TempDir dir;
    const QString keyFile = dir.file("user/chiave.key");
    const SecretCipher cipher(keyFile);
    EXPECT_THROW(cipher.open(cipher.kMarker + QString("AAAA"), kContext), SecretError);
    EXPECT_FALSE(QFileInfo::exists(keyFile)) << "opening never creates a key";

    const QString sealed = cipher.seal("segreta", kContext);
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.size(), SecretCipher::kKeyBytes);
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = key.readAll();
    cipher.seal("altra", kContext);
    QFile again(keyFile);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes) << "the key is kept, not replaced";
    EXPECT_EQ(SecretCipher(keyFile).open(sealed, kContext), "segreta");
}

TEST(SecretCipherTest, ASealedTextOpensOnlyWithItsKeyItsSettingAndUnaltered) {
    TempDir dir;
    const SecretCipher cipher(dir.file("a.key"));
    const QString sealed = cipher.seal("segreta", kContext);

    SecretCipher other(dir.file("b.key"));
    other.seal("x", kContext); // creates the other installation's key
    EXPECT_THROW(other.open(sealed, kContext), SecretError);
    EXPECT_THROW(cipher.open(sealed, "Spe17_Mail_NomeAccount"), SecretError);

    QString altered = sealed;
    const qsizetype last = altered.size() - 3;
    altered[last] = altered[last] == 'A' ? 'B' : 'A';
    EXPECT_THROW(cipher.open(altered, kContext), SecretError);
    EXPECT_THROW(cipher.open(QString(SecretCipher::kMarker) + "!!!", kContext), SecretError);
    EXPECT_THROW(cipher.open("segreta", kContext), SecretError);

    try {
        cipher.open(altered, kContext);
    } catch (const SecretError& e) {
        EXPECT_FALSE(QString(e.what()).contains("segreta"));
    }
}

TEST(SecretCipherTest, AKeyFileOfTheWrongSizeIsRefused) {
    TempDir dir;
    QFile key(dir.file("corta.key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("troppo corta");
    key.close();
    EXPECT_THROW(SecretCipher(dir.file("corta.key")).seal("segreta", kContext), SecretError);
}
