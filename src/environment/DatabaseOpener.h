#pragma once
// Finding, opening and creating a database from the folder the host gives: the
// configuration file "dati.ini" beside the database (server, alias, share paths), the
// question for the server when it is missing, and the creation of an empty database.

#include "platform/firebird/Attachment.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UserInterface.h"

#include <QString>

namespace brivalo::environment {

/// How one connection string is tried. The real one talks to Firebird; tests of
/// network-share layouts, which cannot exist on this machine, record the attempts.
class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;
    /// Opens the database; false (never an exception) when it cannot.
    virtual bool connect(firebird::Attachment& db, const QString& connectionString,
                         const firebird::ConnectionParameters& parameters) = 0;
    /// Creates an empty database; false when it cannot.
    virtual bool create(firebird::Attachment& db, const QString& connectionString,
                        const firebird::ConnectionParameters& parameters) = 0;
};

class FirebirdConnectionBackend : public ConnectionBackend {
public:
    bool connect(firebird::Attachment& db, const QString& connectionString,
                 const firebird::ConnectionParameters& parameters) override;
    bool create(firebird::Attachment& db, const QString& connectionString,
                const firebird::ConnectionParameters& parameters) override;

    /// The last failure, for the technical log (never holds a password).
    const QString& lastError() const { return m_lastError; }

private:
    bool attempt(firebird::Attachment& db, const QString& connectionString,
                 const firebird::ConnectionParameters& parameters, bool create);

    QString m_lastError;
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
    /// replacing the path's first character), with creation as fall-back.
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

private:
    firebird::ConnectionParameters parameters(const QString& userName, const QString& password) const;

    ui::UserInterface& m_ui;
    ConnectionBackend& m_backend;
    QString m_administratorPassword;
};

} // namespace brivalo::environment
