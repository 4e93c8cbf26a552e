/*
 * Opens or creates the database of a folder by reading "dati.ini" beside it. The places are tried
 * in order: the server's alias, the PercorsoDatabase share, the folder itself (translated from a
 * UNC share into the server's form when needed, and routed through a server named in the file),
 * and finally a server the user types. Each try goes through attempt(), whose three outcomes
 * decide whether openOrCreate returns or moves on to the next place. The causes of failed tries
 * collect in m_causes for the caller's technical log.
 */
#include "environment/DatabaseOpener.h"

#include "platform/ini/IniFile.h"
#include "platform/text/HostPath.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace brivalo::environment {
namespace {

const QString kSection = "CONFIG";

// A connection string split into its server ("" for a local path) and the path.
struct Target {
    QString server;
    QString path;
};

Target targetOf(const QString& nativeConnectionString) {
    // "server:path" with a server name longer than a drive letter, as the client reads it.
    static const QRegularExpression remote("^([^:\\\\/][^:\\\\]+):(.*)$");
    const QRegularExpressionMatch m = remote.match(nativeConnectionString);
    if (!m.hasMatch())
        return {QString(), nativeConnectionString};
    return {m.captured(1), m.captured(2)};
}

// Whether a connection folder already names its server (a share translated to "SRV:D:\DATI\").
bool namesServer(const QString& hostFolder) {
    // The first test is the UNC prefix of two backslashes; the second catches a folder already
    // translated to "SRV:...".
    return hostFolder.startsWith("\\\\") || !targetOf(hostFolder).server.isEmpty();
}

} // namespace

bool isCreatablePath(const QString& nativeConnectionString) {
    const Target target = targetOf(nativeConnectionString);
    // A local path is always allowed here; whether its file exists is decided in attempt().
    if (target.server.isEmpty())
        return true;
    static const QRegularExpression windowsDrive("^[A-Za-z]:[\\\\/]");
    // A POSIX path qualifies only without any backslash: "SRV:/data/a.fdb" passes,
    // "SRV:/data\a.fdb" does not. Any other path needs a drive letter and a separator, so
    // "SRV:DATI\a.fdb" is rejected.
    if (target.path.startsWith('/'))
        return !target.path.contains('\\');
    return windowsDrive.match(target.path).hasMatch();
}

// ---- FirebirdConnectionBackend ----------------------------------------------------

AttemptFailure FirebirdConnectionBackend::connect(firebird::Attachment& db, const QString& connectionString,
                                                  const firebird::ConnectionParameters& parameters) {
    try {
        // The engine's error is returned as a value, so callers branch on the optional instead of
        // catching it.
        db.connect(text::nativeConnectionString(connectionString), parameters);
        return std::nullopt;
    } catch (const firebird::Error& e) {
        return e;
    }
}

AttemptFailure FirebirdConnectionBackend::create(firebird::Attachment& db, const QString& connectionString,
                                                 const firebird::ConnectionParameters& parameters) {
    try {
        db.create(text::nativeConnectionString(connectionString), parameters);
        return std::nullopt;
    } catch (const firebird::Error& e) {
        return e;
    }
}

// ---- DatabaseOpener ---------------------------------------------------------------

DatabaseOpener::DatabaseOpener(ui::UserInterface& ui, ConnectionBackend& backend,
                               QString administratorPassword)
    : m_ui(ui), m_backend(backend), m_administratorPassword(std::move(administratorPassword)) {}

firebird::ConnectionParameters DatabaseOpener::parameters(const QString& userName,
                                                          const QString& password) const {
    firebird::ConnectionParameters p;
    // An empty user name becomes SYSDBA, and an empty password becomes the administrator password
    // given to the constructor.
    p.userName = userName.isEmpty() ? QString(kDefaultUser) : userName;
    p.password = password.isEmpty() ? m_administratorPassword : password;
    return p;
}

bool DatabaseOpener::openOrCreate(firebird::Attachment& db, const QString& folder, const QString& fileNameIn,
                                  const QString& userName, const QString& password) {
    // Cleared so that failureCause() reports only this call's attempts.
    m_causes.clear();
    const QString fileName = fileNameIn.isEmpty() ? QString(kDefaultFileName) : fileNameIn;
    // The file is read once; askServer(ini) further down writes its answer into this same object.
    ini::IniFile ini = datiIni(folder);
    QString connectionFolder = folder;
    bool namedShare = false;
    bool stop = false;

    const QString server = ini.readString(kSection, "Nome Server");
    const QString alias = ini.readString(kSection, "Alias");
    // The alias is tried only when both keys are set, and only NotFound moves on to the other
    // places.
    if (!server.isEmpty() && !alias.isEmpty()) {
        switch (attempt(db, alias, server, {}, userName, password)) {
        case Outcome::Opened:
            return true;
        case Outcome::Refused:
            return false;
        case Outcome::NotFound:
            break;
        }
    }

    const QString databasePath = ini.readString(kSection, "PercorsoDatabase");
    if (!databasePath.isEmpty()) {
        // The share path becomes a UNC folder: server "SRV" and path "DATI" give "\\SRV\DATI\".
        // This try is final, whatever its outcome.
        connectionFolder = "\\\\" + server + "\\" + databasePath;
        if (!connectionFolder.endsWith('\\'))
            connectionFolder += '\\';
        return attempt(db, connectionFolder + fileName, {}, {}, userName, password) == Outcome::Opened;
    }

    // Two consecutive backslashes anywhere in the folder mark a path reached through a share.
    if (folder.contains("\\\\")) {
        ShareTranslation t = translateShare(folder, ini.readString(kSection, "Percorso Nel Server"));
        connectionFolder = t.connectionFolder;
        namedShare = t.namedShare;
        stop = t.stop;
    }

    Outcome outcome = Outcome::NotFound;
    if (!stop) {
        // With a server named in dati.ini the file is reached through it, never directly.
        const bool throughServer = !server.isEmpty() && !namesServer(connectionFolder);
        outcome = attempt(db, connectionFolder + fileName, throughServer ? server : QString(),
                          throughServer ? ini.readString(kSection, "Lettera Disco Server") : QString(),
                          userName, password);
    }
    // Opened returns true and Refused returns false; only NotFound continues to the steps below.
    if (outcome != Outcome::NotFound)
        return outcome == Outcome::Opened;

    // A named share that was translated with Percorso Nel Server but still found nothing ends here
    // with a message, before any dialog.
    if (!stop && namedShare) {
        m_ui.plain("Errore: nonostante le configurazioni, il particolare percorso di rete sta rendendo "
                   "impossibile l'attivazione del database");
        stop = true;
    }

    if (!stop) {
        // The server dialog: a server named in dati.ini was tried above already.
        const ServerAnswer answer = server.isEmpty() ? askServer(ini) : ServerAnswer{};
        if (!answer.server.isEmpty())
            return attempt(db, connectionFolder + fileName, answer.server, answer.driveLetter, userName,
                           password) == Outcome::Opened;
        m_ui.plain("Apertura / creazione del database non riuscita!");
    }
    return false;
}

bool DatabaseOpener::connect(firebird::Attachment& db, const QString& path, const QString& server,
                             const QString& driveLetter, const QString& userName, const QString& password) {
    return attempt(db, path, server, driveLetter, userName, password) == Outcome::Opened;
}

DatabaseOpener::Outcome DatabaseOpener::attempt(firebird::Attachment& db, const QString& pathIn,
                                                const QString& server, const QString& driveLetter,
                                                const QString& userName, const QString& password) {
    // Disconnecting first means a connection from an earlier try is never left on db.
    db.disconnect();
    QString path = pathIn;
    QString connectionString = path;
    if (!server.isEmpty()) {
        // Only the first character is replaced: path "D:\DATI\a.fdb" with letter "E:" becomes
        // "E:\DATI\a.fdb".
        if (!driveLetter.isEmpty() && !path.isEmpty())
            path.replace(0, 1, driveLetter.left(1));
        connectionString = server + ":" + path;
    }
    const firebird::ConnectionParameters p = parameters(userName, password);
    const AttemptFailure opened = m_backend.connect(db, connectionString, p);
    if (!opened)
        return Outcome::Opened;
    recordCause("apertura", connectionString, *opened);

    const QString native = text::nativeConnectionString(connectionString);
    const Target target = targetOf(native);
    // Any failure other than a missing file is refused. So is a local file reported missing yet
    // present on disk, which keeps create from running over an existing file.
    if (!opened->isFileMissing() || (target.server.isEmpty() && QFileInfo::exists(native))) {
        refuse(*opened, connectionString);
        return Outcome::Refused;
    }
    // A remote path that is not in a creatable form is refused with a message instead of creating
    // a database wherever the server happens to run.
    if (!isCreatablePath(native)) {
        m_ui.error("Il percorso " + target.path + " non è nella forma che il server " + target.server +
                   " può usare: l'archivio non è stato creato. Correggere il file Dati.ini accanto al "
                   "database.");
        return Outcome::Refused;
    }
    const AttemptFailure created = m_backend.create(db, connectionString, p);
    if (!created) {
        m_ui.plain("Effettuata creazione data base");
        return Outcome::Opened;
    }
    recordCause("creazione", connectionString, *created);
    // Only a full disk or denied access stops the routine; any other creation failure is NotFound,
    // so the caller may try another place.
    if (created->isDiskFull() || created->isAccessDenied()) {
        refuse(*created, connectionString);
        return Outcome::Refused;
    }
    return Outcome::NotFound; // no folder for it there, as a rule: another place may be tried
}

void DatabaseOpener::refuse(const firebird::Error& failure, const QString& connectionString) {
    const Target target = targetOf(text::nativeConnectionString(connectionString));
    const QString& path = target.path;
    QString text;
    // The first matching kind wins. A refused login is worded differently depending on whether the
    // connection string names a server.
    if (failure.isLoginRefused())
        text = target.server.isEmpty()
                   ? "Accesso all'archivio " + path + " rifiutato: nome utente o password non validi."
                   : "Il server " + target.server +
                         " ha rifiutato l'accesso all'archivio: nome utente o password non validi.";
    else if (failure.isDatabaseInUse())
        text = "L'archivio " + path + " è aperto in un altro programma: chiuderlo e riprovare.";
    else if (failure.isDiskFull())
        text = "Spazio esaurito sul disco dell'archivio " + path + ".";
    else if (failure.isAccessDenied())
        text = "Accesso al file dell'archivio " + path + " non consentito.";
    else if (failure.isNotADatabase())
        text = "Il file " + path + " non è un archivio valido.";
    else if (!target.server.isEmpty() && failure.isConnectionFailure())
        text = "Impossibile aprire l'archivio " + path + " sul server " + target.server +
               ": server non raggiungibile o percorso non valido.";
    else
        text = "Impossibile aprire l'archivio " + path + ".\n" + failure.userMessage();
    m_ui.error(text);
}

void DatabaseOpener::recordCause(const QString& what, const QString& connectionString,
                                 const firebird::Error& failure) {
    // Each cause reads like "apertura SRV:D:\DATI\a.fdb: " followed by the engine's technical
    // text.
    m_causes << what + " " + connectionString + ": " + failure.technical();
}

ini::IniFile DatabaseOpener::datiIni(const QString& folder) {
    // The folder is expected to end with a separator, since the file name is appended directly.
    return ini::IniFile(text::nativePath(folder + "dati.ini"));
}

DatabaseOpener::ServerAnswer DatabaseOpener::askServer(const QString& folder) {
    ini::IniFile ini = datiIni(folder);
    return askServer(ini);
}

DatabaseOpener::ServerAnswer DatabaseOpener::askServer(ini::IniFile& ini) {
    ServerAnswer answer{ini.readString(kSection, "Nome Server"),
                        ini.readString(kSection, "Lettera Disco Server")};
    // A server already in the file is returned without asking, together with whatever drive letter
    // the file holds.
    if (!answer.server.isEmpty())
        return answer;
    m_ui.plain("Non trovato dati.ini");
    // The drive-letter field starts with the letter from the file, if any.
    auto typed = m_ui.askTwoFields("Non trovato dati.ini",
                                   "Inserire il nome del computer e la lettera della sua\n"
                                   "unità disco dove risulta ospitato (o sarà ospitato) il database",
                                   {QString(), answer.driveLetter});
    // A cancelled dialog, or one with a blank server, gives an empty answer, which the caller
    // treats as no server.
    if (!typed)
        return {};
    answer.server = typed->value(0).trimmed();
    answer.driveLetter = typed->value(1).trimmed();
    if (answer.server.isEmpty())
        return {};
    // The answer is saved to dati.ini so the next open finds the server without asking; a blank
    // drive letter leaves the stored one untouched.
    ini.writeString(kSection, "Nome Server", answer.server);
    if (!answer.driveLetter.isEmpty())
        ini.writeString(kSection, "Lettera Disco Server", answer.driveLetter);
    ini.save();
    return answer;
}

DatabaseOpener::ShareTranslation DatabaseOpener::translateShare(const QString& folder,
                                                                const QString& serverPath) {
    ShareTranslation t;
    // The leading two backslashes are dropped, then server and share are split. "\\SRV\D\DATI\"
    // gives server "SRV", rest "D\DATI\" and share "D".
    QString rest = folder.mid(2);
    qsizetype slash = rest.indexOf('\\');
    const QString server = slash < 0 ? rest : rest.left(slash);
    rest = slash < 0 ? QString() : rest.mid(slash + 1);
    slash = rest.indexOf('\\');
    const QString share = slash < 0 ? rest : rest.left(slash);

    // A one-character share is read as a drive letter: rest "D\DATI\" becomes "D:\DATI\", so the
    // folder becomes "SRV:D:\DATI\".
    if (share.size() == 1) {
        // A drive shared under its own letter: the rest of the path is the path on that drive.
        qsizetype first = rest.indexOf('\\');
        QString path = first < 0 ? rest + ":" : rest.left(first) + ":" + rest.mid(first);
        t.connectionFolder = server + ":" + path;
        return t;
    }
    t.namedShare = true;
    // A named share with Percorso Nel Server set uses that path as written after "SRV:".
    // namedShare stays true, so a later NotFound still stops with a message.
    if (!serverPath.isEmpty()) {
        t.connectionFolder = server + ":" + serverPath;
        return t;
    }
    m_ui.plain(
        "Attenzione: il disco con gli archivi è stato condiviso in rete con un nome - " + share +
        " - e non con la lettera che lo identifica. Si consiglia di correggere la condivisione oppure "
        "di correggere manualmente la sezione Percorso Nel Server nel file Dati.ini accanto al database");
    // With stop set, openOrCreate makes no attempt on this folder and opens no server dialog.
    t.stop = true;
    return t;
}

} // namespace brivalo::environment
