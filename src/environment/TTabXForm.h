#pragma once
// The environment of one window: the logged-in user and company, the host's
// parameters, the in-memory parameter store, the company settings of the archive's
// TABX, the connections (the user database and up to five archives) and the input
// scripts of TABSCRIPT. Every value reaches the databases as a bound parameter; the
// stored conventions stay (an apostrophe of a TABX text is stored as "´", an empty
// value as NULL).

#include "environment/DatabaseOpener.h"
#include "environment/HostSettings.h"
#include "environment/MemTabX.h"
#include "environment/RecordDataSet.h"
#include "environment/SaveButton.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/UserInterface.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <memory>

namespace brivalo::print {
class PrintLibrary;
}

namespace brivalo::environment {

class TTabXForm {
public:
    /// 0: users and parameters in the user database (every window); 3: bare (no user source).
    static constexpr int kDatabaseMode = 0;
    static constexpr int kBareMode = 3;
    static constexpr int kArchiveCount = 5;

    /// Create1: opens (or creates) the user database under host folder + "user\" and
    /// creates TABSCRIPT when missing. Failures are shown and the environment still works,
    /// every user read then giving an empty value. The backend is the real Firebird one
    /// unless a test passes its own.
    TTabXForm(HostSettings host, ui::UserInterface& ui, int mode = kDatabaseMode,
              ConnectionBackend* backend = nullptr);
    ~TTabXForm();
    TTabXForm(const TTabXForm&) = delete;
    TTabXForm& operator=(const TTabXForm&) = delete;

    const HostSettings& host() const { return m_host; }
    ui::UserInterface& ui() { return *m_ui; }
    /// Messages go to another interface from now on (a window passes its own).
    void setUserInterface(ui::UserInterface& ui) { m_ui = &ui; }
    const TechnicalLog& technicalLog() const { return m_log; }
    QString glyphVerde() const { return m_glyphVerde; }
    QString glyphRosso() const { return m_glyphRosso; }

    // ---- users ------------------------------------------------------------------
    bool SetUserPerNum(int number);
    void SetUserPerNome(const QString& name);
    int GetNumUser() const { return m_userNumber; }
    QString GetNomeUser() const { return m_userName; }
    QString GetPasswordUser() const { return m_userPassword; }
    /// The user's company (ditta): the section of the user's host parameters.
    QString GetDitta() const { return m_company; }
    QString DecodificaNomeUser(int number);
    QStringList CaricaUser();
    bool VerificaPasswordUser(const QString& name, const QString& password);
    int ProfiloSicurezzaUtente();

    // ---- host parameters (TABQUANDOR) ---------------------------------------------
    QString CaricaParametro(const QString& key);
    void SettaParametro(const QString& key, const QString& value);
    void ScriviParametroQuandor(const QString& section, const QString& key, const QString& value);
    void ScriviQuandor(int userNumber);

    // ---- parameter store ------------------------------------------------------------
    MemTabX& store() { return m_store; }
    void Inserisci(const QString& tipo, const QString& nome, const QString& numero, const QString& testo,
                   const QString& data, const QString& memo, const QString& livello1, const QString& livello2,
                   const QString& utente);
    /// Inserisci of a text value in a section, for the current user.
    void InserisciTesto(const QString& tipo, const QString& nome, const QString& testo);
    QString GetV(const QString& name) const;
    QString GetM(const QString& name) const;
    bool SetV(const QString& name, const QString& value);
    bool SetM(const QString& name, const QString& value);

    // ---- company settings (TABX of the archive) ---------------------------------------
    /// How a text is written to TABX: with the archive's convention (every apostrophe
    /// stored as "´") or exactly as typed, for values that must come back unchanged
    /// (the mail account: a password with an apostrophe must still authenticate).
    enum class TabXText { Convention, AsTyped };
    QString ValoreTabX(const QString& name, bool perUser = false);
    QString ValoreMTabX(const QString& name, bool perUser = false);
    bool SettaValoreTabX(const QString& name, const QString& value, bool perUser = false,
                         TabXText form = TabXText::Convention);
    bool SettaValoreMTabX(const QString& name, const QString& value, bool perUser = false,
                          TabXText form = TabXText::Convention);
    QString ValoreTabXUserCheckGen(const QString& name);
    void AggiornaParametriTabX();

    // ---- per-window parameters (TABX) ----------------------------------------------
    bool VerificaEsistenzaInTabX(const QString& project, const QString& situation, const QString& name);
    bool AggiungiParametroInTabX(const QString& project, const QString& situation, const QString& name,
                                 const QString& number, const QString& text, const QDate& date,
                                 const QString& memo, const QString& level1, const QString& level2);
    bool ScriviParametroInTabX(const QString& project, const QString& situation, const QString& name,
                               const QString& number, const QString& text, const QDate& date,
                               const QString& memo);
    bool CaricaParametroDaTabX(const QString& project, const QString& situation, const QString& name);

    // ---- connections ----------------------------------------------------------------
    /// Opens archive n (1..5) from the path stored under storeName; shows
    /// "Errore apertura archivio" on failure.
    bool ConnettiDatabase(int n, const QString& storeName);
    bool ConnettiDatabase1(const QString& storeName) { return ConnettiDatabase(1, storeName); }
    bool ConnettiDatabase2(const QString& storeName) { return ConnettiDatabase(2, storeName); }
    bool ConnettiDatabase3(const QString& storeName) { return ConnettiDatabase(3, storeName); }
    bool ConnettiDatabase4(const QString& storeName) { return ConnettiDatabase(4, storeName); }
    bool ConnettiDatabase5(const QString& storeName) { return ConnettiDatabase(5, storeName); }
    /// Opens archive 1 from a path given directly.
    bool ConnettiDatabase0(const QString& path);
    /// Opens a database of a folder with the open-or-create rules (used for the agenda archive too).
    bool ApriDatabase(firebird::Attachment& db, const QString& folder, const QString& fileName);

    firebird::Attachment& IBDatabase(int n) { return *m_archives.at(size_t(n - 1)); }
    firebird::Transaction& IBTransaction(int n) { return *m_archiveTransactions.at(size_t(n - 1)); }
    firebird::Attachment& IBDatabase1() { return IBDatabase(1); }
    firebird::Transaction& IBTransaction1() { return IBTransaction(1); }
    firebird::Attachment& IBDatabaseUser() { return m_userDb; }
    firebird::Transaction& TransazioneUser() { return *m_userTransaction; }

    // ---- scripts and registration -----------------------------------------------------
    void IniScriptForm(const QString& project, const QString& scriptForm, int context, const QString& user,
                       const QString& script, const QString& force);
    /// Writes the window handle into the host's function log row of the slot; false on any failure.
    bool ScritturaHandleDiApertura(qint64 windowSlot, qint64 handle);

    // ---- record editing helpers and generators (TTabXFormRecords.cpp) --------------------
    // The same behaviour for every editing window around a data set of the archive: commit
    // and refresh keeping the current record, undo, delete and empty with confirmations, a
    // row lock before editing, new integer keys. The save button shows the state (Tag 1 and
    // the red glyph while there are unsaved changes). They never throw, except that
    // EventoBeforeEditDataSet returns false to cancel the edit.
    void AggiornaTabella(RecordDataSet& dataSet, const RecordDataSet::Bookmark& bookmark, bool useBookmark);
    void ChiudiTransazione(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void ChiudiTransEAggiorna(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void Annulla(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    bool Elimina(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void Azzera(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName, SaveButton& button);
    void Chiudi(RecordDataSet& dataSet, SaveButton& button);
    void AggiornamentoDaPulsante(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    bool EventoBeforeEditDataSet(RecordDataSet& dataSet, SaveButton& button, const QString& tableName);
    void NuovoIntSuLast(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button);
    void NuovoIntSuMax(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                       SaveButton& button);
    void NuovoIntSuGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                              SaveButton& button);
    void NuovoIntSuGenSQL(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                          const QString& tableName, SaveButton& button);
    bool CreaGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                        SaveButton& button);
    bool SetGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, qint64 value, const QString& generator,
                       SaveButton& button);
    bool CheckGeneratore(RecordDataSet& dataSet, const QString& generator);
    /// The next value of a generator of the company archive, as decimal text ("" on failure).
    QString ValoreGeneratore(const QString& generator);
    /// Calls a function of another library with one integer; failures are silent.
    void AvviaFunzXDll(const QString& libraryFile, const QString& functionName, int argument);
    /// Prints the rows of a data set with a report definition through the print library.
    void LanciaStampaConDll(const QString& title, const QString& reportName, RecordDataSet& dataSet);
    /// The print library LanciaStampaConDll calls: the print module loaded by name, unless
    /// another is given (tests).
    void setPrintLibrary(std::shared_ptr<print::PrintLibrary> library) {
        m_printLibrary = std::move(library);
    }

private:
    void createScriptTable();
    QString userReadFirst(const QString& sql, const QList<QPair<QString, QVariant>>& bindings);
    QString tabxRead(const QString& column, const QString& name, bool perUser);
    bool tabxWrite(const QString& column, const QString& name, const QString& value, bool perUser,
                   TabXText form);
    QString userText() const { return QString::number(m_userNumber); }

    HostSettings m_host;
    ui::UserInterface* m_ui;
    int m_mode;
    TechnicalLog m_log;
    std::unique_ptr<ConnectionBackend> m_ownBackend;
    ConnectionBackend* m_backend;
    QString m_glyphVerde;
    QString m_glyphRosso;

    int m_userNumber = 0;
    QString m_userName;
    QString m_userPassword;
    QString m_company;

    MemTabX m_store;
    firebird::Attachment m_userDb;
    std::unique_ptr<firebird::Transaction> m_userTransaction;
    std::array<std::unique_ptr<firebird::Attachment>, kArchiveCount> m_archives;
    std::array<std::unique_ptr<firebird::Transaction>, kArchiveCount> m_archiveTransactions;
    std::shared_ptr<print::PrintLibrary> m_printLibrary;
};

} // namespace brivalo::environment
