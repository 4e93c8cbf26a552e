#pragma once
// The archive's VAT codes (CODIVA) as the 2017 check judges them: a code is unclassified
// for the 2017 communication when its rate is zero (or missing) and it has no nature in
// CLASSSP2017. An archive whose CODIVA still lacks the CLASSSP2017 column (the VAT code
// window adds it) has every zero-rate code unclassified.

#include "spesometro_2017/SelectedRegistrations.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

class VatCodeTable {
public:
    /// Reads CODIVA. Throws firebird::Error.
    static VatCodeTable load(firebird::Transaction& transaction);

    bool hasNatureColumn() const { return m_natureColumn; }
    bool anyUnclassified() const { return m_unclassified > 0; }
    /// What the check reads of each registration's lines: whether one has an existing VAT
    /// code and, when some code is unclassified, whether one has an unclassified code.
    LineFacts lineFacts() const;
    /// The unclassified codes on the journal lines of the registrations marked by
    /// lineFacts(), in code order. Throws firebird::Error.
    QStringList unclassifiedInUse(firebird::Transaction& transaction,
                                  const std::vector<SelectedRegistration>& registrations) const;

private:
    bool m_natureColumn = false;
    int m_unclassified = 0;
};

} // namespace brivalo::spesometro2017
