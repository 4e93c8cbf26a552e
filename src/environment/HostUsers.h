#pragma once
// The users of the host and their host parameters, in the host's user database: who is
// logged in (number, name, password, company), the list of users and their checks, and
// the parameters of TABQUANDOR with the per-user text (UTENTI.QUANDOR) rebuilt from them.
// Without a user database every read gives an empty value.

#include "environment/Connections.h"

#include <QStringList>

namespace brivalo::environment {

class HostUsers {
public:
    /// usersInDatabase: false for a bare environment, which has no source of users.
    HostUsers(Connections& connections, const EnvironmentGuard& guard, bool usersInDatabase)
        : m_connections(connections), m_guard(guard), m_usersInDatabase(usersInDatabase) {}

    bool SetUserPerNum(int number);
    void SetUserPerNome(const QString& name);
    int GetNumUser() const { return m_userNumber; }
    QString GetNomeUser() const { return m_userName; }
    QString GetPasswordUser() const { return m_userPassword; }
    QString GetDitta() const { return m_company; }
    QString DecodificaNomeUser(int number);
    QStringList CaricaUser();
    bool VerificaPasswordUser(const QString& name, const QString& password);
    int ProfiloSicurezzaUtente();

    QString CaricaParametro(const QString& key);
    void SettaParametro(const QString& key, const QString& value);
    void ScriviParametroQuandor(const QString& section, const QString& key, const QString& value);
    void ScriviQuandor(int userNumber);

    /// The current user's number as the databases store it.
    QString userText() const { return QString::number(m_userNumber); }

private:
    bool connected() { return m_connections.userDatabase().isConnected(); }
    firebird::Transaction& transaction() { return m_connections.userTransaction(); }
    /// The first column of the first row of a query of the user database ("" on failure).
    QString readFirst(const QString& sql, const QList<QPair<QString, QVariant>>& bindings);
    /// Starts a fresh transaction, so that the next reads see what others committed.
    void refresh();

    Connections& m_connections;
    const EnvironmentGuard& m_guard;
    bool m_usersInDatabase;
    int m_userNumber = 0;
    QString m_userName;
    QString m_userPassword;
    QString m_company;
};

} // namespace brivalo::environment
