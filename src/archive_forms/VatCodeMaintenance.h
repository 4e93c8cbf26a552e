#pragma once
// The work of the VAT code window without the window: the archive's CODIVA edited through
// the window's grid query, a row lock taken before an edit, and every save copied into the
// host's own table of VAT codes (HostVatCodes), so that host and archive stay aligned.
//
// The lock is a dummy update of the row (its code set to itself, bound) on a transaction
// of its own, concurrency and no wait: another user who tries to edit the same row gets a
// conflict at once. A save lets the lock go, writes the row through the grid's query,
// commits, and only then writes the host row. An existing row's code cannot change (the
// journal's lines point to it); a new code is a new row.

#include "archive_forms/HostVatCodes.h"
#include "platform/firebird/Transaction.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::grid {
class ArchiveQuery;
}

namespace brivalo::archive_forms {

class VatCodeMaintenance {
public:
    static constexpr const char* kLocked =
        "Attenzione: il codice IVA selezionato è già soggetto a modifiche da parte di un altro utente. "
        "Provare "
        "ad aggiornare la griglia. Se dopo l'aggiornamento questo messaggio riappare, allora si consiglia di "
        "provare in un secondo momento ad eseguire le operazioni di modifica.";
    static constexpr const char* kMisaligned =
        "ATTENZIONE: Disallineamento PX-FB. Si prega di dare Edit-Memorizza su ogni record. Poi entrare e "
        "uscire dalla schermata Tabelle1-codici iva.";

    /// `query` is the window's grid query over CODIVA, on the window's own transaction.
    VatCodeMaintenance(environment::TTabXForm& environment, grid::ArchiveQuery& query);
    ~VatCodeMaintenance();

    // ---- opening -------------------------------------------------------------------------
    /// Adds CODIVA.CLASSSP2017 when the archive lacks it (warning before, error on failure).
    /// False when it is missing and could not be added.
    bool AggiornaTracciatoArchivio();
    /// Reads the host's table; "Errore apertura tabella" and the cause when it cannot.
    void ApriTabellaHost();
    /// The host table check: refused when the table could not be read; when it lacks
    /// EsclComunicazIva or ClassSp2017, asks, adds them and copies the archive's natures
    /// (codes missing from the host are listed in the misalignment warning). False: the
    /// window is not shown.
    bool ControlloParadox();
    bool hostOpen() const { return m_hostOpen; }
    HostVatCodes& host() { return m_host; }

    // ---- editing -------------------------------------------------------------------------
    /// The code of the grid's current row ("" when none).
    QString currentCode() const;
    /// "Edit &X": the empty-table message, or the lock of the current row (with the grid
    /// read again afterwards); on a conflict the lock message and a refresh. True: edit.
    bool ModificaRecord();
    /// Whether the code exists in CODIVA (as committed, read on the lock transaction).
    bool CodiceEsistente(const QString& code);
    /// "&Memorizza": writes `values` (column -> value; NULL as an invalid QVariant) into the
    /// row of `code` (a new row when `isNew`), commits, refreshes the grid on the code and
    /// copies the row into the host's table. False when the archive refused the row (the
    /// database's message was shown; an existing row is locked again): editing goes on.
    bool Memorizza(const QString& code, const QVariantMap& values, bool isNew);
    /// "&Annulla" after its confirmation: the lock goes, the grid is read again.
    void Annulla();
    /// "&Elimina": re-reads, confirms and deletes the current code; the host's table keeps it.
    void Elimina();
    /// Reads the grid again on its current row.
    void Aggiorna();

    /// The value of a typed decimal ("22", "4,5"): NULL when empty, nothing when not a number.
    static std::optional<QVariant> decimalValue(const QString& typed);

private:
    void refresh(const QString& code);
    /// The grid's rows, 0 when they cannot be read (the cause goes to the technical log).
    int rows(const QString& action);
    bool lock(const QString& code);
    void releaseLock();
    void writeBack(const QString& code);

    environment::TTabXForm& m_environment;
    grid::ArchiveQuery& m_query;
    firebird::Transaction m_lock;
    HostVatCodes m_host;
    bool m_hostOpen = false;
};

} // namespace brivalo::archive_forms
