#pragma once
// The conditions the spesometro statements share, written once: who is resident, who
// belongs to the quadro BL, what a registration's amounts are and which registrations are
// left out. Every value (a year's dates, a country code, a register) is a bound marker;
// the text is the library's own.
//
// A counterpart (customer alias C, supplier alias F, joined with LEFT JOIN so that a
// registration without one sees nulls) is resident when CODICEPAESE and NAZIONE are both
// null, or CODICEPAESE is "IT" or "ITA", or NAZIONE is "ITALIA", "ITALY", "ITA" or "IT"
// (upper-cased); in the group statements a supplier whose country code is the fuel-card
// one (compared without regard to case) counts as resident too. A registration is resident
// when both its sides are.

#include "spesometro_2011/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace brivalo::spesometro_2011::sql {

/// The resident test of one counterpart alias ("C", "F", or "" for a table's own columns);
/// with a fuel-card code, that code counts as resident.
BoundSql residentCounterpart(const QString& alias, const QString& fuelCardCode = {});
/// Both sides of a registration (aliases C and F).
BoundSql residentRegistration(const QString& fuelCardCode = {});
/// The journal joined with its customer and supplier (and SPEINFO S when asked).
QString journalJoins(bool withSpeinfo);
/// "((P.CODICECLIENTE IS NOT NULL)OR(P.CODICEFORNITORE IS NOT NULL))".
QString namesACounterpart();

/// The customers the spesometro counts as Italian, on CLIENTI's own columns: resident, with
/// a VAT number or a fiscal code, not marked "NOSPESOMETRO" in INFO13.
BoundSql italianCustomerFilter();
/// The resident suppliers: resident, with a VAT number, not marked "NOSPESOMETRO" in INFO11.
BoundSql residentSupplierFilter();

/// The codes of the quadro BL counterparts of a table (CLIENTI or FORNITO): a foreign VAT
/// number and a listed country code; `excludeMarked` leaves out INFO13 (customers) or INFO11
/// (suppliers) "NOSPESOMETRO".
BoundSql blackListCodes(const QString& table, const QStringList& countryCodes, bool excludeMarked);
/// A registration whose customer or supplier belongs to the quadro BL (customers marked
/// "NOSPESOMETRO" left out when `excludeMarkedCustomers`), on the joined C and F.
BoundSql nonResidentRegistration(const QStringList& countryCodes, bool excludeMarkedCustomers);

/// "(P.DATAREGISTRAZIONE>=?)AND(P.DATAREGISTRAZIONE<=?)".
BoundSql registrationDates(const QDate& from, const QDate& to, const QString& alias = "P");
/// A customer not marked "NOSPESOMETRO" (INFO13, equality as stored).
QString customerNotMarked();

/// The excluded causali (SPECAUES) and registers, and "<NOSP>" in the description: the
/// registration passes when none applies. Letter case does not count.
BoundSql notExcluded(const QStringList& excludedRegisters, const QString& alias = "P");

/// The sum of a registration's lines whose VAT code counts (not null, not "0", not in
/// SPECODIVAES) of `column` (IMPONIBILE or IMPOSTA): the "A" lines minus the "D" lines,
/// other lines ignored; NULL when no line counts. `registrationCode` is the SQL expression
/// of the registration's CODICEINTERNO. A customer's invoice is positive; a supplier's
/// amount is the opposite.
QString creditMinusDebit(const QString& column, const QString& registrationCode);
/// The same over the lines of the credit notes that SPEINFO links to the registration
/// (TIPODOC 'N', NCSCALCODICEREGISTRAZIONE).
QString linkedCreditNotes(const QString& column, const QString& registrationCode);
/// "SELECT <IMPONIBILE>,<IMPOSTA> FROM ...": both sums of creditMinusDebit from one reading
/// of the registration's lines (for a singleton SELECT ... INTO inside a block).
QString creditMinusDebitSums(const QString& registrationCode);
/// Both sums of linkedCreditNotes from one reading of the linked credit notes' lines.
QString linkedCreditNoteSums(const QString& registrationCode);

} // namespace brivalo::spesometro_2011::sql
