#pragma once
// Valid Italian tax identifiers for demo subjects: the partita IVA with its check digit
// and a valid office code, and the codice fiscale of a natural person computed from
// surname, name, sex, birth date and cadastral code.

#include <QDate>
#include <QString>

namespace brivalo::demo {

/// A partita IVA from seven digits of the number and a three-digit office code.
QString partitaIva(const QString& sevenDigits, const QString& office);

/// The codice fiscale of a natural person.
QString codiceFiscale(const QString& surname, const QString& name, bool female, const QDate& birth,
                      const QString& cadastralCode);

} // namespace brivalo::demo
