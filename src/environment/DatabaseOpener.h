#pragma once
// Finding, opening and creating a database from the folder the host gives: the
// configuration file "dati.ini" beside the database (server, alias, share paths), the
// question for the server when it is missing, and the creation of an empty database.
//
// A database is created only when its file is truly missing: the attempt to open it
// found no file (a local path that does not exist, or a server that says so for a path
// in a form it can use). Every other failure is told to the user with its own message
// and stops the routine: a file held by another program, a login the server refused, a
// path the server cannot use, a full disk, a file that is not a database. When
// "dati.ini" names a server every attempt goes through that server: a refused login never
// falls back to opening the file directly.

#include "platform/firebird/Attachment.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::environment {

/// How one attempt to open or create a database ended: nothing on success, or why not.
using AttemptFailure = std::optional<firebird::Error>;

/// How one connection string is tried. The real one talks to Firebird; tests of
/// network-share layouts, which cannot exist on this machine, record the attempts.
class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;
    /// Opens the database; the failure (never an exception) when it cannot.
    virtual AttemptFailure connect(firebird::Attachment& db, const QString& connectionString,
                                   const firebird::ConnectionParameters& parameters) = 0;
    /// Creates an empty database; the failure when it cannot.
    virtual AttemptFailure create(firebird::Attachment& db, const QString& connectionString,
                                  const firebird::ConnectionParameters& parameters) = 0;
};

class FirebirdConnectionBackend : public ConnectionBackend {
public:
    AttemptFailure connect(firebird::Attachment& db, const QString& connectionString,
                           const firebird::ConnectionParameters& parameters) override;
    AttemptFailure create(firebird::Attachment& db, const QString& connectionString,
                          const firebird::ConnectionParameters& parameters) override;
};

class DatabaseOpener {
public:
    static constexpr const char* kDefaultFileName = "archivio.fdb";
    static constexpr const char* kDefaultUser = "SYSDBA";

    /// administratorPassword: the password used when the caller gives none.
    DatabaseOpener(ui::UserInterface& ui, ConnectionBackend& backend, QString administratorPassword);

    /// Opens the database "fileName" (default "archivio.fdb") of a folder in host form
    /// ending with a backslash, creating it when it does not exist. Never throws.
    bool openOrCreate(firebird::Attachment& db, const QString& folder, const QString& fileName,
                      const QString& userName = {}, const QString& password = {});

    /// One attempt on a path, through a server when one is given (with the drive letter
    /// replacing the path's first character), with creation as fall-back when the file is missing.
    bool connect(firebird::Attachment& db, const QString& path, const QString& server,
                 const QString& driveLetter, const QString& userName, const QString& password);

    struct ServerAnswer {
        QString server;
        QString driveLetter;
    };
    /// The server and drive letter of "dati.ini", asking the user when the server is missing
    /// (the answer is written back into the file).
    ServerAnswer askServer(ini::IniFile& datiIni);
    /// The same for the "dati.ini" of a folder in host form.
    ServerAnswer askServer(const QString& folder);
    /// The "dati.ini" of a folder in host form, read once for a whole connection.
    static ini::IniFile datiIni(const QString& folder);

    struct ShareTranslation {
        QString connectionFolder;
        bool namedShare = false;
        bool stop = false;
    };
    /// Turns a folder reached through a share ("\\SRV\D\DATI\") into the server's own form ("SRV:D:\DATI\").
    ShareTranslation translateShare(const QString& folder, const QString& serverPath);

    /// The causes of the failed attempts of the last openOrCreate(), for the technical log
    /// (connection strings and the engine's texts; never a password).
    QString failureCause() const { return m_causes.join(" / "); }

private:
    /// How an attempt on a path ended.
    enum class Outcome {
        Opened,   ///< connected, or created
        NotFound, ///< no such database, and none could be created there: other places may be tried
        Refused,  ///< a failure the user was told about: nothing else is tried
    };
    Outcome attempt(firebird::Attachment& db, const QString& path, const QString& server,
                    const QString& driveLetter, const QString& userName, const QString& password);
    /// Tells the user why the database of `connectionString` cannot be opened.
    void refuse(const firebird::Error& failure, const QString& connectionString);
    void recordCause(const QString& what, const QString& connectionString, const firebird::Error& failure);
    firebird::ConnectionParameters parameters(const QString& userName, const QString& password) const;

    ui::UserInterface& m_ui;
    ConnectionBackend& m_backend;
    QString m_administratorPassword;
    QStringList m_causes;
};

/// Whether a new database may be created at this connection string: a local path, or a path
/// on a server written in one form the server can use (a Windows drive "D:\..." or an
/// absolute POSIX path "/..." without backslashes). A relative path or one that mixes the
/// two forms would be created wherever the server happens to run.
bool isCreatablePath(const QString& nativeConnectionString);

} // namespace brivalo::environment
