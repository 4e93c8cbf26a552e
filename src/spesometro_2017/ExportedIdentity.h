#pragma once
// How a counterparty is written in the files, from its three fiscal fields (a customer or
// supplier record, or a subject of the subject list):
// - identifier: its fiscal code when it has one; otherwise, with a foreign VAT number, the
//   country code followed by the number (cut to 12 characters); otherwise its VAT number;
// - natural person: no VAT number, and a fiscal code that holds a letter;
// - sole proprietorship: the sole-proprietorship switch is on and the fiscal code holds a
//   letter, whatever the VAT number.
// Blank values count as empty, as in the data check.

#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/FiscalFields.h"

namespace brivalo::spesometro2017 {

struct ExportedIdentity {
    QString identifier;
    bool naturalPerson = false;
    bool soleProprietorship = false;
    bool hasForeignVatNumber = false;
    /// The foreign VAT number's country code (two characters, upper case) and its number
    /// without blanks, ".", "-" and "_", at most 12 characters; empty without one.
    QString foreignCountry;
    QString foreignNumber;

    /// Written with surname and first name, and the flag "0".
    bool withNames() const { return naturalPerson || soleProprietorship; }

    static ExportedIdentity of(const FiscalIdentity& identity, bool ditteIndividuali);
};

} // namespace brivalo::spesometro2017
