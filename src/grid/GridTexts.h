#pragma once
// The messages of the grid.

namespace brivalo::grid::texts {

inline constexpr const char* kNotIndexed =
    "Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato "
    "di una tabella di grandi dimensioni";
inline constexpr const char* kWrongViewForPrint = "Funzionalità non disponibile per questo tipo di vista";
/// Functions whose windows come in a later version (grid printing, layout dialog, query tool).
inline constexpr const char* kNotAvailableYet = "Funzione non ancora disponibile in questa versione.";
/// A sort, search or reopening that the database refused.
inline constexpr const char* kReadFailed = "Errore durante la lettura dei dati della griglia.";

} // namespace brivalo::grid::texts
