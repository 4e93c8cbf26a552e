#pragma once
// Keeps a secret (the mail account's password) out of the archive in clear: AES-256-GCM
// (OpenSSL) with a key of this installation. The key is 32 random bytes in a file that
// only its owner may read, created on the first sealing; the sealed text is a marker
// followed by base64 of the nonce, the cipher text and the tag, so it fits a text column
// and tells itself apart from a secret stored in clear by an older version. A sealed
// text names what it seals (the setting's key, authenticated with it), so it cannot be
// moved to another setting; altered, or opened with another installation's key, it
// does not open.

#include <QString>
#include <stdexcept>

namespace brivalo::mail {

/// A secret that could not be sealed or opened; what() is the technical cause and never
/// holds the secret.
class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretCipher {
public:
    static constexpr const char* kMarker = "{AES256GCM}";
    static constexpr int kKeyBytes = 32;

    /// `keyFile`: the native path of the key file.
    explicit SecretCipher(QString keyFile) : m_keyFile(std::move(keyFile)) {}

    /// Whether a stored text is sealed (starts with the marker).
    static bool isSealed(const QString& stored);

    /// The sealed form of `secret` for the setting `context`; creates the key file when
    /// it is missing. Throws SecretError.
    QString seal(const QString& secret, const QString& context) const;
    /// The secret of a sealed text; throws SecretError when the key file is missing or
    /// the text was not sealed with this key for this context.
    QString open(const QString& sealed, const QString& context) const;

    const QString& keyFile() const { return m_keyFile; }

private:
    QByteArray readKey() const;
    QByteArray readOrCreateKey() const;

    QString m_keyFile;
};

} // namespace brivalo::mail
