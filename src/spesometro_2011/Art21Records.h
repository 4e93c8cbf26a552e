#pragma once
// The records of the art. 21 file ("_ART21.ecf"), one declarative table per record type,
// 1,797 data characters each (the writer adds "A" and CR LF):
//  - the header "0" with the declarant and, when there is one, the intermediary;
//  - "1", a resident known by fiscal code only: the date, the payment mode and the taxable
//    amount plus VAT in whole euros;
//  - "2", a resident with a VAT number: the date, the invoice number, the payment mode, the
//    taxable amount and the VAT in whole euros, and the kind (1 customer, 2 supplier);
//  - the tail "9", the header with its own record type.
// Amounts are truncated towards zero and written in 9 characters padded with zeros; a
// negative amount keeps its minus sign first ("-00000500"); an amount that needs more than
// 9 characters is refused, never cut.

#include "platform/files/RecordLayout.h"

namespace brivalo::spesometro_2011 {

/// Width of every amount field of the file.
inline constexpr int kArt21AmountWidth = 9;

/// The header; without an intermediary (INTERMEDIARIOCF empty) positions 270 to 299 are blanks.
files::RecordLayout art21Header(bool withIntermediary);
files::RecordLayout art21Tail(bool withIntermediary);
/// Sources: CODICEFISCALE, DATA, PAGAMENTO, IMPORTOTOTALE (taxable amount plus VAT).
files::RecordLayout art21FiscalCodeDetail();
/// Sources: PARTITAIVA, DATA, NFATTURA, PAGAMENTO, IMPORTO, IMPOSTA, TIPO.
files::RecordLayout art21VatNumberDetail();

} // namespace brivalo::spesometro_2011
