#pragma once
// The checks of an Italian partita IVA (11 digits) and codice fiscale (16 characters),
// as the acquisition of customers and suppliers and the company settings run them. Each
// answers success and a message: "OK" on success, the Italian reason otherwise.

#include <QString>

namespace brivalo::archive {

struct FiscalCheck {
    bool ok = false;
    QString message;
};

/// The check digit of the first ten digits of a partita IVA (digits only).
int partitaIvaCheckDigit(const QString& tenDigits);
/// The check character of the first fifteen characters of a codice fiscale (digits and
/// upper-case letters only).
QChar codiceFiscaleCheckCharacter(const QString& fifteen);

/// Length 11, digits only, check digit, office code (positions 8 to 10: "001" to "100",
/// "120", "121", "888", "999") and a first part that is not all zeros, in this order;
/// the first failing step gives its message.
FiscalCheck ControllaPartitaIva(const QString& value);

/// With fullCheck false the value is checked as a partita IVA (the message of a failure
/// then says so). With fullCheck true: length 16, the first 15 characters digits or
/// upper-case letters A to Z, and the check character of the 16th position.
FiscalCheck ControllaCodiceFiscale(const QString& value, bool fullCheck);

} // namespace brivalo::archive
