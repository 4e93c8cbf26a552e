#pragma once
// The messages of printing.

namespace brivalo::print::texts {

/// The module cannot be found or loaded.
inline constexpr const char* kModuleMissing =
    "Stampa non disponibile: la libreria delle stampe VrCb non è stata trovata o non si può caricare.";
/// The module lacks the entry point (its name follows).
inline constexpr const char* kEntryMissing =
    "Stampa non disponibile: la libreria delle stampe VrCb non contiene la funzione ";
/// A failure inside the module that gave no cause.
inline constexpr const char* kUnknownFailure = "errore sconosciuto nella libreria delle stampe";

} // namespace brivalo::print::texts
