#include "environment/DatabaseOpener.h"

#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"

namespace brivalo::environment {
namespace {

const QString kSection = "CONFIG";

} // namespace

// ---- FirebirdConnectionBackend ----------------------------------------------------

bool FirebirdConnectionBackend::attempt(firebird::Attachment& db, const QString& connectionString,
                                        const firebird::ConnectionParameters& parameters, bool create) {
    try {
        if (create)
            db.create(text::nativeConnectionString(connectionString), parameters);
        else
            db.connect(text::nativeConnectionString(connectionString), parameters);
        return true;
    } catch (const firebird::Error& e) {
        m_lastError = e.technical();
        return false;
    }
}

bool FirebirdConnectionBackend::connect(firebird::Attachment& db, const QString& connectionString,
                                        const firebird::ConnectionParameters& parameters) {
    return attempt(db, connectionString, parameters, false);
}

bool FirebirdConnectionBackend::create(firebird::Attachment& db, const QString& connectionString,
                                       const firebird::ConnectionParameters& parameters) {
    return attempt(db, connectionString, parameters, true);
}

// ---- DatabaseOpener ---------------------------------------------------------------

DatabaseOpener::DatabaseOpener(ui::UserInterface& ui, ConnectionBackend& backend,
                               QString administratorPassword)
    : m_ui(ui), m_backend(backend), m_administratorPassword(std::move(administratorPassword)) {}

firebird::ConnectionParameters DatabaseOpener::parameters(const QString& userName,
                                                          const QString& password) const {
    firebird::ConnectionParameters p;
    p.userName = userName.isEmpty() ? QString(kDefaultUser) : userName;
    p.password = password.isEmpty() ? m_administratorPassword : password;
    return p;
}

bool DatabaseOpener::openOrCreate(firebird::Attachment& db, const QString& folder, const QString& fileNameIn,
                                  const QString& userName, const QString& password) {
    const QString fileName = fileNameIn.isEmpty() ? QString(kDefaultFileName) : fileNameIn;
    ini::IniFile ini = datiIni(folder);
    QString connectionFolder = folder;
    bool namedShare = false;
    bool stop = false;

    const QString server = ini.readString(kSection, "Nome Server");
    const QString alias = ini.readString(kSection, "Alias");
    if (!server.isEmpty() && !alias.isEmpty()) {
        if (m_backend.connect(db, server + ":" + alias, parameters(userName, password)))
            return true;
    }

    const QString databasePath = ini.readString(kSection, "PercorsoDatabase");
    if (!databasePath.isEmpty()) {
        connectionFolder = "\\\\" + server + "\\" + databasePath;
        if (!connectionFolder.endsWith('\\'))
            connectionFolder += '\\';
        return connect(db, connectionFolder + fileName, {}, {}, userName, password);
    }

    if (folder.contains("\\\\")) {
        ShareTranslation t = translateShare(folder, ini.readString(kSection, "Percorso Nel Server"));
        connectionFolder = t.connectionFolder;
        namedShare = t.namedShare;
        stop = t.stop;
    }

    bool connected = false;
    if (!stop)
        connected = connect(db, connectionFolder + fileName, {}, {}, userName, password);

    if (!stop && namedShare && !connected) {
        m_ui.plain("Errore: nonostante le configurazioni, il particolare percorso di rete sta rendendo "
                   "impossibile l'attivazione del database");
        stop = true;
    }

    if (!connected && !stop) {
        ServerAnswer answer = askServer(ini);
        if (!answer.server.isEmpty())
            connected = connect(db, connectionFolder + fileName, answer.server, answer.driveLetter, userName,
                                password);
        else
            m_ui.plain("Apertura / creazione del database non riuscita!");
    }
    return connected;
}

bool DatabaseOpener::connect(firebird::Attachment& db, const QString& pathIn, const QString& server,
                             const QString& driveLetter, const QString& userName, const QString& password) {
    db.disconnect();
    QString path = pathIn;
    QString connectionString = path;
    if (!server.isEmpty()) {
        if (!driveLetter.isEmpty() && !path.isEmpty())
            path.replace(0, 1, driveLetter.left(1));
        connectionString = server + ":" + path;
    }
    const firebird::ConnectionParameters p = parameters(userName, password);
    if (m_backend.connect(db, connectionString, p))
        return true;
    if (m_backend.create(db, connectionString, p)) {
        m_ui.plain("Effettuata creazione data base");
        return true;
    }
    return false;
}

ini::IniFile DatabaseOpener::datiIni(const QString& folder) {
    return ini::IniFile(text::nativePath(folder + "dati.ini"));
}

DatabaseOpener::ServerAnswer DatabaseOpener::askServer(const QString& folder) {
    ini::IniFile ini = datiIni(folder);
    return askServer(ini);
}

DatabaseOpener::ServerAnswer DatabaseOpener::askServer(ini::IniFile& ini) {
    ServerAnswer answer{ini.readString(kSection, "Nome Server"),
                        ini.readString(kSection, "Lettera Disco Server")};
    if (!answer.server.isEmpty())
        return answer;
    m_ui.plain("Non trovato dati.ini");
    auto typed = m_ui.askTwoFields("Non trovato dati.ini",
                                   "Inserire il nome del computer e la lettera della sua\n"
                                   "unità disco dove risulta ospitato (o sarà ospitato) il database",
                                   {QString(), answer.driveLetter});
    if (!typed)
        return {};
    answer.server = typed->value(0).trimmed();
    answer.driveLetter = typed->value(1).trimmed();
    if (answer.server.isEmpty())
        return {};
    ini.writeString(kSection, "Nome Server", answer.server);
    if (!answer.driveLetter.isEmpty())
        ini.writeString(kSection, "Lettera Disco Server", answer.driveLetter);
    ini.save();
    return answer;
}

DatabaseOpener::ShareTranslation DatabaseOpener::translateShare(const QString& folder,
                                                                const QString& serverPath) {
    ShareTranslation t;
    QString rest = folder.mid(2);
    qsizetype slash = rest.indexOf('\\');
    const QString server = slash < 0 ? rest : rest.left(slash);
    rest = slash < 0 ? QString() : rest.mid(slash + 1);
    slash = rest.indexOf('\\');
    const QString share = slash < 0 ? rest : rest.left(slash);

    if (share.size() == 1) {
        // A drive shared under its own letter: the rest of the path is the path on that drive.
        qsizetype first = rest.indexOf('\\');
        QString path = first < 0 ? rest + ":" : rest.left(first) + ":" + rest.mid(first);
        t.connectionFolder = server + ":" + path;
        return t;
    }
    t.namedShare = true;
    if (!serverPath.isEmpty()) {
        t.connectionFolder = server + ":" + serverPath;
        return t;
    }
    m_ui.plain(
        "Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - " + share +
        " - e non con la lettera che lo identifica. Si consiglia di correggere la condivisione oppure "
        "di correggere manualmente la sezione Percorso Nel Server nel file Dati.ini accanto al database");
    t.stop = true;
    return t;
}

} // namespace brivalo::environment
