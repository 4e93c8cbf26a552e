#pragma once
// The seven archive tables that hold the copy of the host's books (PNOTA, PNOTAMOV,
// CLIENTI, FORNITO, CODIVA, PCONTI, CAUSALI): their columns in the order the acquisitions
// write them, the kind of value each takes, its Paradox source field, and the Paradox
// table it comes from, with the layouts of those Paradox tables. They are registered with
// the archive schema.

#include "archive/ArchiveSchema.h"
#include "archive/SourceLayouts.h"

#include <vector>

namespace brivalo::archive {

const TableDefinition& pnotaTable();
const TableDefinition& pnotamovTable();
const TableDefinition& clientiTable();
const TableDefinition& fornitoTable();
const TableDefinition& codivaTable();
const TableDefinition& pcontiTable();
const TableDefinition& causaliTable();
/// The seven tables in the order above.
std::vector<const TableDefinition*> acquiredTables();

// Their Paradox source tables as the host keeps them.
const SourceTableLayout& pnotaSource();    // key CodiceInterno, index on DataRegistrazione
const SourceTableLayout& pnotamovSource(); // key CodiceInterno (of the registration), NRiga
const SourceTableLayout& clientiSource();  // key Codice
const SourceTableLayout& fornitoSource();  // key Codice
const SourceTableLayout& codivaSource();   // key Codice
const SourceTableLayout& pcontiSource();   // key Codice
const SourceTableLayout& causaliSource();  // key Codice

} // namespace brivalo::archive
