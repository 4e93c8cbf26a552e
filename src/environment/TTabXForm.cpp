#include "environment/TTabXForm.h"

#include "platform/firebird/Statement.h"

namespace brivalo::environment {

using firebird::Statement;

TTabXForm::TTabXForm(HostSettings host, ui::UserInterface& ui, int mode, ConnectionBackend* backend)
    : m_host(std::move(host)), m_guard(TechnicalLog(m_host.hostFolder), ui),
      m_glyphVerde(mode == kBareMode ? QString() : m_host.hostFolder + "Grafica\\Verde.bmp"),
      m_glyphRosso(mode == kBareMode ? QString() : m_host.hostFolder + "Grafica\\Rosso.bmp"),
      m_connections(m_host, m_guard, backend), m_users(m_connections, m_guard, mode == kDatabaseMode),
      m_settings(m_connections, m_users, m_store, m_guard), m_scripts(m_connections, m_guard),
      m_records(m_connections, m_users, m_store, m_guard, m_glyphVerde, m_glyphRosso) {
    if (mode == kBareMode)
        return;
    if (!m_connections.openUserDatabase()) {
        ui.error("Errore inizializzazione database utenti");
        return;
    }
    createScriptTable();
}

void TTabXForm::createScriptTable() {
    const EnvironmentGuard::Notice failed{
        ui::MessageKind::Error, "Errore interno di CREATE: impossibile creare la tabella TABSCRIPT"};
    m_guard.run("creazione TABSCRIPT", failed, [this] {
        Statement exists(TransazioneUser(), "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\n"
                                            "WHERE RDB$RELATION_NAME='TABSCRIPT'");
        if (exists.scalar().isValid())
            return;
        IBDatabaseUser().executeImmediate(
            TransazioneUser(),
            "CREATE TABLE TABSCRIPT(\n"
            "PROGETTO VARCHAR(15) NOT NULL,\n"
            "SCRIPTFORM VARCHAR(15) NOT NULL,\n"
            "CONTESTO SMALLINT NOT NULL,\n"
            "UTENTE VARCHAR(15) NOT NULL,\n"
            "DESCRIZIONESITUAZIONE BLOB,\n"
            "SCRIPT BLOB,\n"
            "MODIFICATODAUTENTE SMALLINT,\n"
            "DATAULTIMAMODIFICA DATE,\n"
            "STATUS SMALLINT,\n"
            "CONSTRAINT KIVTAB_CHIAVEPRIMARIA PRIMARY KEY (PROGETTO,SCRIPTFORM,CONTESTO,UTENTE))");
        TransazioneUser().commit();
    });
}

} // namespace brivalo::environment
