#pragma once
// The registrations a selection picks, read in one pass with the codes of their customer
// and supplier and, when asked, the VAT codes of their journal lines (PNOTAMOV). The
// checks and the name tools work on this list with the counterparts in memory
// (CounterpartDirectory) instead of running the selection again for every question.

#include "spesometro_2017/RegistrationSelection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

struct SelectedRegistration {
    QString codiceInterno;
    QString codiceCliente;   // "" when the registration names none
    QString codiceFornitore; // "" when the registration names none
    /// CODICEIVA of each of its lines ("" for a line without one); read only on request.
    QStringList vatCodes;
};

class SelectedRegistrations {
public:
    enum class Lines { Without, With };

    /// Runs the selection. Throws firebird::Error.
    static std::vector<SelectedRegistration> read(firebird::Transaction& transaction,
                                                  const RegistrationSelection& selection,
                                                  Lines lines = Lines::Without);

    /// Orders internal codes as a user reads them: whole numbers by value, before any other
    /// text, which goes in text order.
    static bool internalCodeLess(const QString& a, const QString& b);
};

} // namespace brivalo::spesometro2017
