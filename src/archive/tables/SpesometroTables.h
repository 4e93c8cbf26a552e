#pragma once
// The tables of the 2011-2012 communication of operations above the threshold:
//  - ELRESFATT, the resident operations of a consolidated year, and ELESTFATT_BL, the
//    non-resident ones of the black-list countries (quadro BL); one row per declared
//    registration or group; the art. 21 file and the 2013 communication read them;
//  - SPEINFO, one row per registration carrying spesometro information: the registration
//    groups (a group number, its reference registration, its total) and the rows the host
//    writes for single registrations (payment mode, document amount, a credit note's link
//    to the invoice it reduces); its ID comes from the generator IDSPEINFOCOUNTER;
//  - SPECAUES and SPECODIVAES, the causali and VAT codes left out of every amount.
// The office's host creates SPEINFO and the two exclusion tables; the library creates
// ELRESFATT when it is missing. New archives (demo, tests) get them all from here.

#include "archive/ArchiveSchema.h"

namespace brivalo::archive {

const TableDefinition& elresfattTable();
const TableDefinition& elestfattBlTable();
const TableDefinition& speinfoTable();
const TableDefinition& specauesTable();
const TableDefinition& specodivaesTable();

/// The generator of SPEINFO.ID.
inline constexpr const char* kSpeinfoGenerator = "IDSPEINFOCOUNTER";

} // namespace brivalo::archive
