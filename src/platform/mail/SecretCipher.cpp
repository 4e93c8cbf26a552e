#include "platform/mail/SecretCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace brivalo::mail {
namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

[[noreturn]] void fail(const QString& what) {
    const unsigned long code = ERR_get_error();
    QString cause = what;
    if (code != 0) {
        char text[256] = {};
        ERR_error_string_n(code, text, sizeof text);
        cause += QString(" (%1)").arg(QString::fromLatin1(text));
    }
    ERR_clear_error();
    throw SecretError(cause.toStdString());
}

CipherContext newContext(bool encrypt, const QByteArray& key, const QByteArray& nonce) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        fail("cannot create the cipher context");
    const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    if (init(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        init(context.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
             reinterpret_cast<const unsigned char*>(nonce.constData())) != 1)
        fail("cannot initialise AES-256-GCM");
    return context;
}

void addContext(EVP_CIPHER_CTX* cipher, bool encrypt, const QByteArray& associated) {
    int length = 0;
    const auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    if (update(cipher, nullptr, &length, reinterpret_cast<const unsigned char*>(associated.constData()),
               int(associated.size())) != 1)
        fail("cannot authenticate the setting name");
}

} // namespace

bool SecretCipher::isSealed(const QString& stored) {
    return stored.startsWith(QLatin1String(kMarker));
}

QByteArray SecretCipher::readKey() const {
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw SecretError(
            QString("cannot read the key file %1: %2").arg(m_keyFile, file.errorString()).toStdString());
    const QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() != kKeyBytes)
        throw SecretError(
            QString("the key file %1 is not a key of %2 bytes").arg(m_keyFile).arg(kKeyBytes).toStdString());
    return key;
}

QByteArray SecretCipher::readOrCreateKey() const {
    if (QFileInfo::exists(m_keyFile))
        return readKey();
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
        fail("no random bytes for a new key");
    // Written under a temporary name readable by the owner only, then renamed; rename
    // never replaces, so two windows creating the key at once agree on the first one.
    const QString folder = QFileInfo(m_keyFile).absolutePath();
    QDir().mkpath(folder);
    QTemporaryFile temporary(folder + "/.key-XXXXXX");
    if (!temporary.open() || !temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        temporary.write(key) != key.size() || !temporary.flush())
        throw SecretError(QString("cannot write the key file %1: %2")
                              .arg(m_keyFile, temporary.errorString())
                              .toStdString());
    temporary.close();
    if (temporary.rename(m_keyFile)) {
        temporary.setAutoRemove(false);
        return key;
    }
    return readKey();
}

QString SecretCipher::seal(const QString& secret, const QString& context) const {
    const QByteArray key = readOrCreateKey();
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1)
        fail("no random bytes for the nonce");
    const QByteArray plain = secret.toUtf8();
    CipherContext cipher = newContext(true, key, nonce);
    addContext(cipher.get(), true, context.toUtf8());
    QByteArray sealed(plain.size() + kTagBytes, '\0');
    int length = 0;
    int total = 0;
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    if (EVP_EncryptUpdate(cipher.get(), out, &length,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) != 1)
        fail("cannot encrypt");
    total = length;
    if (EVP_EncryptFinal_ex(cipher.get(), out + total, &length) != 1)
        fail("cannot encrypt");
    total += length;
    if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out + total) != 1)
        fail("cannot compute the tag");
    sealed.resize(total + kTagBytes);
    return QLatin1String(kMarker) + QString::fromLatin1((nonce + sealed).toBase64());
}

QString SecretCipher::open(const QString& sealed, const QString& context) const {
    if (!isSealed(sealed))
        throw SecretError("the text is not sealed");
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(int(qstrlen(kMarker))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        throw SecretError("the sealed text is damaged");
    const QByteArray& bytes = decoded.decoded;
    const QByteArray key = readKey();
    const QByteArray nonce = bytes.left(kNonceBytes);
    const QByteArray cipherText = bytes.mid(kNonceBytes, bytes.size() - kNonceBytes - kTagBytes);
    QByteArray tag = bytes.right(kTagBytes);
    CipherContext cipher = newContext(false, key, nonce);
    addContext(cipher.get(), false, context.toUtf8());
    QByteArray plain(cipherText.size() + 1, '\0');
    int length = 0;
    int total = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (EVP_DecryptUpdate(cipher.get(), out, &length,
                          reinterpret_cast<const unsigned char*>(cipherText.constData()),
                          int(cipherText.size())) != 1)
        fail("cannot decrypt");
    total = length;
    if (EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1)
        fail("cannot set the tag");
    if (EVP_DecryptFinal_ex(cipher.get(), out + total, &length) != 1) {
        ERR_clear_error();
        throw SecretError("the sealed text does not open with this installation's key");
    }
    total += length;
    plain.resize(total);
    return QString::fromUtf8(plain);
}

} // namespace brivalo::mail
