#pragma once
// The messages of the record editing helpers of the environment.

namespace brivalo::environment::records {

inline constexpr const char* kConfirmUndo = "Conferma l'annullamento delle modifiche apportate?";
inline constexpr const char* kTableEmpty = "La tabella è vuota";
inline constexpr const char* kConfirmDelete = "Conferma la cacellazione del record?";
inline constexpr const char* kCannotDelete =
    "Impossibile cancellare questo record, altri utenti stanno lavorando su questo record.";
inline constexpr const char* kAlreadyDeleted =
    "Questo record è già stato cancellato da un altro utente in un'altra sessione di lavoro";
inline constexpr const char* kConfirmEmpty = "Confermare l'azzeramento della tabella?";
inline constexpr const char* kCannotEmpty = "Impossibile azzerare la tabella!";
inline constexpr const char* kConfirmSave = "Salvare le modifiche apportate?";
inline constexpr const char* kSaveBeforeRefresh = "Attenzione: sono state fatte delle modifiche che non sono "
                                                  "state ancora salvate. Prima di aggiornare la griglia "
                                                  "si desidera salvare gli aggiornamenti?";
inline constexpr const char* kRecordLocked =
    "Attenzione: altri utenti stanno lavorando su questo record. Provare ad aggiornare la griglia. Nel caso "
    "in cui "
    "questo messaggio riapparisse, provare ad editare il record in un secondo momento.";
inline constexpr const char* kPrintLibraryError = "Errore nell'accesso alla DLL VrCb delle stampe";
/// An unexpected database failure inside a helper (the cause goes to the technical log).
inline constexpr const char* kOperationFailed = "Operazione non riuscita sull'archivio.";

} // namespace brivalo::environment::records
