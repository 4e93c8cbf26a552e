#pragma once
// The registrations a selection picks, read in one pass over the journal with the codes of
// their customer and supplier and, when asked, what their journal lines (PNOTAMOV) hold:
// whether one has a VAT code that exists in CODIVA, and whether one has a VAT code that
// meets a further condition (unclassified for 2017). The selection's conditions on the
// customer and the supplier are applied with the counterparts in memory. The checks and
// the name tools work on this list instead of running the selection again for every
// question.

#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/RegistrationSelection.h"

#include <QString>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

struct SelectedRegistration {
    QString codiceInterno;
    QString codiceCliente;   // "" when the registration names none
    QString codiceFornitore; // "" when the registration names none
    /// A journal line has an existing VAT code; read only on request.
    bool hasVatCodeLine = false;
    /// A journal line has a VAT code of CODIVA that meets LineFacts::vatCodeCondition.
    bool hasMarkedVatCodeLine = false;
};

/// What to learn of each registration's journal lines.
struct LineFacts {
    /// Whether a line has a VAT code that exists in CODIVA.
    bool vatCodeLine = false;
    /// When not empty, also whether a line's VAT code meets this condition on CODIVA (our
    /// own text, no values).
    QString vatCodeCondition = {};
};

class SelectedRegistrations {
public:
    /// Runs the selection over the journal, the counterparts' conditions checked in
    /// `counterparts`. Throws firebird::Error.
    static std::vector<SelectedRegistration> read(firebird::Transaction& transaction,
                                                  const RegistrationSelection& selection,
                                                  const CounterpartDirectory& counterparts,
                                                  const LineFacts& lines = {});

    /// Orders internal codes as a user reads them: whole numbers by value, before any other
    /// text, which goes in text order.
    static bool internalCodeLess(const QString& a, const QString& b);
};

} // namespace brivalo::spesometro2017
