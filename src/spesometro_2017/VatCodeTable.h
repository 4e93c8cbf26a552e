#pragma once
// The archive's VAT codes (CODIVA) as the 2017 checks judge them: whether a code exists,
// and whether it is unclassified for the 2017 communication (a zero or missing rate and
// no nature in CLASSSP2017). An archive whose CODIVA still lacks the CLASSSP2017 column
// (the VAT code window adds it) has every code without nature.

#include <QHash>
#include <QString>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

class VatCodeTable {
public:
    /// Reads CODIVA. Throws firebird::Error.
    static VatCodeTable load(firebird::Transaction& transaction);

    /// A line's code names an existing VAT code (compared as the server compares text).
    bool exists(const QString& code) const;
    /// An existing code with a zero (or missing) rate and an empty (or missing) nature.
    bool unclassified(const QString& code) const;
    /// The code as the archive stores it.
    QString storedCode(const QString& code) const;

    void add(const QString& code, bool zeroRate, bool withoutNature);

private:
    struct Code {
        QString stored;
        bool unclassified;
    };
    QHash<QString, Code> m_codes;
};

} // namespace brivalo::spesometro2017
