/*
 * Holds the query tool's user-facing Italian messages and captions as inline constexpr C strings,
 * grouped by the part of the tool that shows them. Messages with %1 or %2 markers are meant for
 * QString::arg, which fills the lowest marker first. Line breaks inside messages are written as
 * \r. The one exception is kSumHelpText, which uses \r\n. kUnion is more than a caption: the
 * side-by-side code stores it in a row's condition and later compares rows against it to find
 * block boundaries.
 */
#pragma once
// The messages and captions of the query tool, each written once.

namespace brivalo::query_tool::texts {

// ---- composition and running ------------------------------------------------------------
inline constexpr const char* kCheckSyntax =
    "Si prega di verificare la sintassi delle condizioni o dei collegamenti";
// kLocked and kSideBySide refuse an operation because the query is in that state. kMustBeLocked
// and kNeedsSideBySide refuse one because the query is not.
inline constexpr const char* kLocked = "Attenzione: operazione non possibile, la Query è bloccata!";
inline constexpr const char* kSideBySide = "Attenzione: operazione non possibile, la Query è affiancata!";
inline constexpr const char* kMustBeLocked =
    "Attenzione: operazione non possibile, la Query deve essere bloccata!";
inline constexpr const char* kNeedsSideBySide =
    "Attenzione: operazione non possibile, la Query deve avere almeno un affiancamento!";
inline constexpr const char* kSqlCopied = "Script SQL copiato!";
// kRecordCount ends with a space so that the count can be appended directly.
inline constexpr const char* kRecordCount = "Numero record presenti: ";
// The window caption is this prefix followed by the company, so the trailing ": " separates the
// two.
inline constexpr const char* kCaptionPrefix = "Query - Ditta: ";
inline constexpr const char* kSupportCaption = "Form di appoggio per funzioni query";
inline constexpr const char* kLockRowName = "QUERY BLOCCATA";
// SideBySide writes this text as the condition of the block header row and of each copied lock
// row. It then compares a lock row's condition with it to decide whether the query is still side
// by side. Both sides read this one constant.
inline constexpr const char* kUnion = "UNION";
// Shown by openQueryTool when building the QuerySession throws firebird::Error, in which case no
// window opens.
inline constexpr const char* kOpenFailed = "Impossibile aprire l'archivio per la query.";

// ---- definition dialogs -------------------------------------------------------------------
inline constexpr const char* kRangeInvalid = "Impostare correttamente i valori del range";
inline constexpr const char* kFormulaMissing = "Formula non impostata!";
inline constexpr const char* kChooseDateField = "Selezionare un campo data!";
inline constexpr const char* kChoosePart = "Selezionare il dato da estrarre!";
inline constexpr const char* kResultNameMissing = "Impostare il nome del campo di risposta!";
inline constexpr const char* kResultNameInvalid = "Il nome del campo di risposta può contenere solo lettere, "
                                                  "cifre e \"_\" e deve iniziare con una lettera!";
inline constexpr const char* kValueInvalid = "Il valore inserito non è valido per il campo!";
// %1 is the field whose condition is kept and %2 the field whose row received the sum.
// QString::arg fills them in that order.
inline constexpr const char* kSumKeepsCondition = "Attenzione: il campo %1 ha già una condizione, che resta "
                                                  "com'è.\rLa somma è stata inserita nella riga del "
                                                  "campo %2.";
inline constexpr const char* kSumNoFreeRow =
    "Attenzione: il campo %1 ha già una condizione, che resta com'è.\rNessuna riga libera per la somma: "
    "togliere prima la condizione.";
inline constexpr const char* kTableAlreadyInQuery = "Tabella gia presente nella Query!";
inline constexpr const char* kChooseTable = "Si prega di scegliere una tabella da collegare!!";
inline constexpr const char* kCreateLink = "Si prega di creare almeno un collegamento!!";
inline constexpr const char* kChooseColumn = "Si prega di scegliere almeno un campo da visualizzare!!";
inline constexpr const char* kCannotRemove = "Cancellazione Impossibile: la tabella da eliminare\rha un "
                                             "collegamento con una tabella presente nella query!";
inline constexpr const char* kConfirmRemove = "Elimino la tabella e gli elementi ad essa collegata?";
inline constexpr const char* kConfirmRemoveBlock = "Elimino l'ultima query affiancata?";
inline constexpr const char* kChooseVisibleTable = "Selezionare almeno una tabella per proseguire";
inline constexpr const char* kChooseShownColumn = "Selezionare almeno un campo da visualizzare!";
inline constexpr const char* kKeyMissing = "Inserire una chiave";
inline constexpr const char* kKeyLength = "La chiave inserita deve essere composta da sei caratteri!";
inline constexpr const char* kKeyAllSame = "Impossibile inserire una chiave con tutti i caratteri uguali!";
inline constexpr const char* kKeyAccepted = "Nuova chiave corretta";
inline constexpr const char* kKeyWrong = "Chiave Errata";
inline constexpr const char* kKeyNotValid = "Impossibile proseguire: Chiave non valida";
// Unlike the other messages, this help text breaks its lines with \r\n.
inline constexpr const char* kSumHelpText =
    "Il raggruppamento corrente è legato \r\nal numero di campi evidenziati.\r\nOtteremo una somma per ogni "
    "linea "
    "\r\ndi raggruppamento. Più sono e più \r\nvariano i valori dei campi evidenziati \r\npiù linee di "
    "raggruppamento \r\nsaranno presenti nella rispota \r\ndella query";

// ---- ordering, sums and export ------------------------------------------------------------
inline constexpr const char* kTooManyKeys = "Attenzione: Troppi campi in Chiave di ordinamento";
inline constexpr const char* kTextExportDone = "EXPORT SU FILE TERMINATO !!!";
inline constexpr const char* kExcelExportDone = "EXPORT SU FILE EXCEL TERMINATO !!!";
inline constexpr const char* kExcelExportFailed = "ERRORE NELL' EXPORT SU FILE EXCEL!!!";
inline constexpr const char* kExcelProgramMissing = "Impostare prima l'eseguibile Excel";
inline constexpr const char* kExcelProgramNotSet =
    "Errore: specificare parametro \"Programma riferimento Excel\" nel quandor.ini";
// This message and kTableOverwrite are alternatives for an existing table. The second applies when
// the name starts with "TMP" and offers to overwrite.
inline constexpr const char* kTableExists = "La tabella esiste già: impossibile procedere.\r\rAssegnare un "
                                            "altro nome (si consigliano nomi che iniziano con "
                                            "\"TMP\"";
inline constexpr const char* kTableOverwrite =
    "La tabella esiste già.\rEssendo che il nome inizia con \"TMP\", può essere sovrascritta: procedo con "
    "sovrascrittura?";
// kDropFailed and kOperationFailed end with \r, so the appended cause starts on its own line.
inline constexpr const char* kDropFailed = "Fallita eliminazione tabella:\r";
inline constexpr const char* kInsertFailed = "E' avvenuto un errore durante l'esportazione";
inline constexpr const char* kTableExportDone = "Export su tabella in formato interbase terminato";
inline constexpr const char* kOperationFailed = "Operazione fallita:\r";
// The rule spelled out here is 1 to 31 characters, starting with a letter.
inline constexpr const char* kTableNameInvalid =
    "Nome tabella non valido: usare da 1 a 31 lettere, cifre o \"_\", iniziando con una lettera.";
inline constexpr const char* kFileNameInvalid =
    "Nome del file non valido: indicare solo il nome, senza cartelle né unità.";
inline constexpr const char* kFileExists = "Il file %1 esiste già: sovrascriverlo?";
// %1 is the file and %2 the cause of the failure.
inline constexpr const char* kFileWriteFailed = "Impossibile scrivere il file %1:\r%2";
inline constexpr const char* kFolderMissing = "La cartella di destinazione non esiste: %1";
inline constexpr const char* kProgressCaption = "Avanzamento";

// ---- charts ----------------------------------------------------------------------------------
inline constexpr const char* kChartDataMissing =
    "Dati non sufficienti per la creazione del grafico!\rVerificare e correggere";
inline constexpr const char* kChartTypeMissing = "Selezionare il tipo grafico da visualizzare!";
inline constexpr const char* kChartAxesFirst = "Impostare prima i Campi relativi alle coordinate X e Y";
// visualizza fills %1 with the failing table's user message, or with the Italian server text for a
// firebird::Error.
inline constexpr const char* kChartTableFailed = "Impossibile preparare la tabella del grafico:\r%1";
inline constexpr const char* kChartWindowTitle = "STAMPA GRAFICO";
// %1 is the path as the user chose it, not its native form.
inline constexpr const char* kChartSaveFailed = "Impossibile salvare il grafico nel file %1";

} // namespace brivalo::query_tool::texts
