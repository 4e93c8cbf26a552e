/*
 * Derives how a counterparty is written, with the blank-aware emptiness test and the letter test
 * shared with the data check, so both agree.
 */
#include "spesometro_2017/ExportedIdentity.h"

namespace brivalo::spesometro2017 {

ExportedIdentity ExportedIdentity::of(const FiscalIdentity& identity, bool ditteIndividuali) {
    ExportedIdentity exported;
    const bool hasCf = !isEmptyValue(identity.cf);
    const bool personalCf = hasCf && StringaContieneLettere(identity.cf);
    exported.naturalPerson = personalCf && isEmptyValue(identity.pi);
    exported.soleProprietorship = ditteIndividuali && personalCf;
    exported.hasForeignVatNumber = !isEmptyValue(identity.piEstera);
    if (exported.hasForeignVatNumber) {
        const ForeignVatNumber split = ScomponiPIEstera(identity.piEstera);
        exported.foreignCountry = split.country;
        exported.foreignNumber = split.number.left(ForeignVatNumber::kExportedLength);
    }
    // The number is cut before the identifier is built, so on this branch the identifier holds at
    // most 14 characters: 2 of country, 12 of number.
    if (hasCf)
        exported.identifier = identity.cf;
    else if (exported.hasForeignVatNumber)
        exported.identifier = exported.foreignCountry + exported.foreignNumber;
    else
        exported.identifier = identity.pi;
    return exported;
}

} // namespace brivalo::spesometro2017
