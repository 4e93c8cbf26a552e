#pragma once
// The environment of one window: the logged-in user and company, the host's
// parameters, the in-memory parameter store, the company settings of the archive's
// TABX, the connections (the user database and up to five archives), the input
// scripts of TABSCRIPT and the record helpers. Each concern is a part of its own
// (HostUsers, ParameterStore, CompanySettings, Connections, ScriptTable, RecordHelpers),
// all reporting failures through one EnvironmentGuard; this class keeps the operations
// the windows call and hands each to its part. Every value reaches the databases as a
// bound parameter; the stored conventions stay (an apostrophe of a TABX text is stored
// as "´", an empty value as NULL).

#include "environment/CompanySettings.h"
#include "environment/Connections.h"
#include "environment/DatabaseOpener.h"
#include "environment/EnvironmentGuard.h"
#include "environment/HostSettings.h"
#include "environment/HostUsers.h"
#include "environment/MemTabX.h"
#include "environment/ParameterStore.h"
#include "environment/RecordDataSet.h"
#include "environment/RecordHelpers.h"
#include "environment/SaveButton.h"
#include "environment/ScriptTable.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/UserInterface.h"

#include <QDate>
#include <QStringList>

namespace brivalo::print {
class PrintLibrary;
}

namespace brivalo::environment {

class TTabXForm {
public:
    /// 0: users and parameters in the user database (every window); 3: bare (no user source).
    static constexpr int kDatabaseMode = 0;
    static constexpr int kBareMode = 3;
    static constexpr int kArchiveCount = Connections::kArchiveCount;

    /// Create1: opens (or creates) the user database under host folder + "user\" and
    /// creates TABSCRIPT when missing. Failures are shown and the environment still works,
    /// every user read then giving an empty value. The backend is the real Firebird one
    /// unless a test passes its own.
    TTabXForm(HostSettings host, ui::UserInterface& ui, int mode = kDatabaseMode,
              ConnectionBackend* backend = nullptr);
    TTabXForm(const TTabXForm&) = delete;
    TTabXForm& operator=(const TTabXForm&) = delete;

    const HostSettings& host() const { return m_host; }
    ui::UserInterface& ui() { return m_guard.ui(); }
    /// Messages go to another interface from now on (a window passes its own).
    void setUserInterface(ui::UserInterface& ui) { m_guard.setUserInterface(ui); }
    const TechnicalLog& technicalLog() const { return m_guard.log(); }
    QString glyphVerde() const { return m_glyphVerde; }
    QString glyphRosso() const { return m_glyphRosso; }

    // ---- users ------------------------------------------------------------------
    bool SetUserPerNum(int number) { return m_users.SetUserPerNum(number); }
    void SetUserPerNome(const QString& name) { m_users.SetUserPerNome(name); }
    int GetNumUser() const { return m_users.GetNumUser(); }
    QString GetNomeUser() const { return m_users.GetNomeUser(); }
    QString GetPasswordUser() const { return m_users.GetPasswordUser(); }
    /// The user's company (ditta): the section of the user's host parameters.
    QString GetDitta() const { return m_users.GetDitta(); }
    QString DecodificaNomeUser(int number) { return m_users.DecodificaNomeUser(number); }
    QStringList CaricaUser() { return m_users.CaricaUser(); }
    bool VerificaPasswordUser(const QString& name, const QString& password) {
        return m_users.VerificaPasswordUser(name, password);
    }
    int ProfiloSicurezzaUtente() { return m_users.ProfiloSicurezzaUtente(); }

    // ---- host parameters (TABQUANDOR) ---------------------------------------------
    QString CaricaParametro(const QString& key) { return m_users.CaricaParametro(key); }
    void SettaParametro(const QString& key, const QString& value) { m_users.SettaParametro(key, value); }
    void ScriviParametroQuandor(const QString& section, const QString& key, const QString& value) {
        m_users.ScriviParametroQuandor(section, key, value);
    }
    void ScriviQuandor(int userNumber) { m_users.ScriviQuandor(userNumber); }

    // ---- parameter store ------------------------------------------------------------
    MemTabX& store() { return m_store.table(); }
    void Inserisci(const QString& tipo, const QString& nome, const QString& numero, const QString& testo,
                   const QString& data, const QString& memo, const QString& livello1, const QString& livello2,
                   const QString& utente) {
        m_store.Inserisci(tipo, nome, numero, testo, data, memo, livello1, livello2, utente);
    }
    /// Inserisci of a text value in a section, for the current user.
    void InserisciTesto(const QString& tipo, const QString& nome, const QString& testo) {
        m_store.Inserisci(tipo, nome, {}, testo, {}, {}, {}, {}, m_users.userText());
    }
    QString GetV(const QString& name) const { return m_store.GetV(name); }
    QString GetM(const QString& name) const { return m_store.GetM(name); }
    bool SetV(const QString& name, const QString& value) { return m_store.SetV(name, value); }
    bool SetM(const QString& name, const QString& value) { return m_store.SetM(name, value); }

    // ---- company settings (TABX of the archive) ---------------------------------------
    /// How a text is written to TABX (see CompanySettings::TabXText).
    using TabXText = CompanySettings::TabXText;
    QString ValoreTabX(const QString& name, bool perUser = false) {
        return m_settings.ValoreTabX(name, perUser);
    }
    QString ValoreMTabX(const QString& name, bool perUser = false) {
        return m_settings.ValoreMTabX(name, perUser);
    }
    bool SettaValoreTabX(const QString& name, const QString& value, bool perUser = false,
                         TabXText form = TabXText::Convention) {
        return m_settings.SettaValoreTabX(name, value, perUser, form);
    }
    bool SettaValoreMTabX(const QString& name, const QString& value, bool perUser = false,
                          TabXText form = TabXText::Convention) {
        return m_settings.SettaValoreMTabX(name, value, perUser, form);
    }
    QString ValoreTabXUserCheckGen(const QString& name) { return m_settings.ValoreTabXUserCheckGen(name); }
    void AggiornaParametriTabX() { m_settings.AggiornaParametriTabX(); }

    // ---- per-window parameters (TABX) ----------------------------------------------
    bool VerificaEsistenzaInTabX(const QString& project, const QString& situation, const QString& name) {
        return m_settings.VerificaEsistenzaInTabX(project, situation, name);
    }
    bool AggiungiParametroInTabX(const QString& project, const QString& situation, const QString& name,
                                 const QString& number, const QString& text, const QDate& date,
                                 const QString& memo, const QString& level1, const QString& level2) {
        return m_settings.AggiungiParametroInTabX(project, situation, name, number, text, date, memo, level1,
                                                  level2);
    }
    bool ScriviParametroInTabX(const QString& project, const QString& situation, const QString& name,
                               const QString& number, const QString& text, const QDate& date,
                               const QString& memo) {
        return m_settings.ScriviParametroInTabX(project, situation, name, number, text, date, memo);
    }
    bool CaricaParametroDaTabX(const QString& project, const QString& situation, const QString& name) {
        return m_settings.CaricaParametroDaTabX(project, situation, name);
    }

    // ---- connections ----------------------------------------------------------------
    /// Opens archive n (1..5) from the path stored under storeName; shows
    /// "Errore apertura archivio" on failure.
    bool ConnettiDatabase(int n, const QString& storeName) {
        return m_connections.connectArchive(n, GetV(storeName), storeName);
    }
    bool ConnettiDatabase1(const QString& storeName) { return ConnettiDatabase(1, storeName); }
    bool ConnettiDatabase2(const QString& storeName) { return ConnettiDatabase(2, storeName); }
    bool ConnettiDatabase3(const QString& storeName) { return ConnettiDatabase(3, storeName); }
    bool ConnettiDatabase4(const QString& storeName) { return ConnettiDatabase(4, storeName); }
    bool ConnettiDatabase5(const QString& storeName) { return ConnettiDatabase(5, storeName); }
    /// Opens archive 1 from a path given directly.
    bool ConnettiDatabase0(const QString& path) { return m_connections.connectFirstArchive(path); }
    /// Opens a database of a folder with the open-or-create rules (used for the agenda archive too).
    bool ApriDatabase(firebird::Attachment& db, const QString& folder, const QString& fileName) {
        return m_connections.open(db, folder, fileName);
    }

    firebird::Attachment& IBDatabase(int n) { return m_connections.archive(n); }
    firebird::Transaction& IBTransaction(int n) { return m_connections.archiveTransaction(n); }
    firebird::Attachment& IBDatabase1() { return IBDatabase(1); }
    firebird::Transaction& IBTransaction1() { return IBTransaction(1); }
    firebird::Attachment& IBDatabaseUser() { return m_connections.userDatabase(); }
    firebird::Transaction& TransazioneUser() { return m_connections.userTransaction(); }

    // ---- scripts and registration -----------------------------------------------------
    void IniScriptForm(const QString& project, const QString& scriptForm, int context, const QString& user,
                       const QString& script, const QString& force) {
        m_scripts.IniScriptForm(project, scriptForm, context, user, script, force);
    }
    /// Writes the window handle into the host's function log row of the slot; false on any failure.
    bool ScritturaHandleDiApertura(qint64 windowSlot, qint64 handle) {
        return m_scripts.ScritturaHandleDiApertura(windowSlot, handle);
    }

    // ---- record editing helpers and generators (RecordHelpers) ----------------------------
    void AggiornaTabella(RecordDataSet& dataSet, const RecordDataSet::Bookmark& bookmark, bool useBookmark) {
        m_records.AggiornaTabella(dataSet, bookmark, useBookmark);
    }
    void ChiudiTransazione(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        m_records.ChiudiTransazione(dataSet, slot, button);
    }
    void ChiudiTransEAggiorna(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        m_records.ChiudiTransEAggiorna(dataSet, slot, button);
    }
    void Annulla(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        m_records.Annulla(dataSet, slot, button);
    }
    bool Elimina(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        return m_records.Elimina(dataSet, slot, button);
    }
    void Azzera(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName, SaveButton& button) {
        m_records.Azzera(dataSet, slot, tableName, button);
    }
    void Chiudi(RecordDataSet& dataSet, SaveButton& button) { m_records.Chiudi(dataSet, button); }
    void AggiornamentoDaPulsante(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        m_records.AggiornamentoDaPulsante(dataSet, slot, button);
    }
    bool EventoBeforeEditDataSet(RecordDataSet& dataSet, SaveButton& button, const QString& tableName) {
        return m_records.EventoBeforeEditDataSet(dataSet, button, tableName);
    }
    void NuovoIntSuLast(RecordDataSet& dataSet, BookmarkSlot& slot, SaveButton& button) {
        m_records.NuovoIntSuLast(dataSet, slot, button);
    }
    void NuovoIntSuMax(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& tableName,
                       SaveButton& button) {
        m_records.NuovoIntSuMax(dataSet, slot, tableName, button);
    }
    void NuovoIntSuGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                              SaveButton& button) {
        m_records.NuovoIntSuGeneratore(dataSet, slot, generator, button);
    }
    void NuovoIntSuGenSQL(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                          const QString& tableName, SaveButton& button) {
        m_records.NuovoIntSuGenSQL(dataSet, slot, generator, tableName, button);
    }
    bool CreaGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, const QString& generator,
                        SaveButton& button) {
        return m_records.CreaGeneratore(dataSet, slot, generator, button);
    }
    bool SetGeneratore(RecordDataSet& dataSet, BookmarkSlot& slot, qint64 value, const QString& generator,
                       SaveButton& button) {
        return m_records.SetGeneratore(dataSet, slot, value, generator, button);
    }
    bool CheckGeneratore(RecordDataSet& dataSet, const QString& generator) {
        return m_records.CheckGeneratore(dataSet, generator);
    }
    /// The next value of a generator of the company archive, as decimal text ("" on failure).
    QString ValoreGeneratore(const QString& generator) { return m_records.ValoreGeneratore(generator); }
    /// Calls a function of another library with one integer; failures are silent.
    void AvviaFunzXDll(const QString& libraryFile, const QString& functionName, int argument) {
        m_records.AvviaFunzXDll(libraryFile, functionName, argument);
    }
    /// Prints the rows of a data set with a report definition through the print library.
    void LanciaStampaConDll(const QString& title, const QString& reportName, RecordDataSet& dataSet) {
        m_records.LanciaStampaConDll(title, reportName, dataSet);
    }
    /// The print library LanciaStampaConDll calls: the print module loaded by name, unless
    /// another is given (tests).
    void setPrintLibrary(std::shared_ptr<print::PrintLibrary> library) {
        m_records.setPrintLibrary(std::move(library));
    }
    std::shared_ptr<print::PrintLibrary> printLibrary() const { return m_records.printLibrary(); }
    /// Sets a value of the store for the print library, creating its entry when missing.
    void setPrintValue(const QString& name, const QString& value) { m_records.setPrintValue(name, value); }

private:
    void createScriptTable();

    HostSettings m_host;
    EnvironmentGuard m_guard;
    QString m_glyphVerde;
    QString m_glyphRosso;
    Connections m_connections;
    HostUsers m_users;
    ParameterStore m_store;
    CompanySettings m_settings;
    ScriptTable m_scripts;
    RecordHelpers m_records;
};

} // namespace brivalo::environment
