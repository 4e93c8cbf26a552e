#pragma once
// The company settings of the archive's TABX (general or per user, text or memo), their
// copy into the parameter store, and the per-window parameters keyed by project,
// situation, name and user. The stored conventions stay: an apostrophe of a text is
// stored as "´", an empty value as NULL. Without an open archive reads give "".

#include "environment/Connections.h"
#include "environment/HostUsers.h"
#include "environment/ParameterStore.h"

#include <QDate>

namespace brivalo::environment {

class CompanySettings {
public:
    /// How a text is written to TABX: with the archive's convention (every apostrophe
    /// stored as "´") or exactly as typed, for values that must come back unchanged
    /// (the mail account: a password with an apostrophe must still authenticate).
    enum class TabXText { Convention, AsTyped };

    CompanySettings(Connections& connections, const HostUsers& users, ParameterStore& store,
                    const EnvironmentGuard& guard)
        : m_connections(connections), m_users(users), m_store(store), m_guard(guard) {}

    QString ValoreTabX(const QString& name, bool perUser);
    QString ValoreMTabX(const QString& name, bool perUser);
    bool SettaValoreTabX(const QString& name, const QString& value, bool perUser, TabXText form);
    bool SettaValoreMTabX(const QString& name, const QString& value, bool perUser, TabXText form);
    QString ValoreTabXUserCheckGen(const QString& name);
    void AggiornaParametriTabX();

    bool VerificaEsistenzaInTabX(const QString& project, const QString& situation, const QString& name);
    bool AggiungiParametroInTabX(const QString& project, const QString& situation, const QString& name,
                                 const QString& number, const QString& text, const QDate& date,
                                 const QString& memo, const QString& level1, const QString& level2);
    bool ScriviParametroInTabX(const QString& project, const QString& situation, const QString& name,
                               const QString& number, const QString& text, const QDate& date,
                               const QString& memo);
    bool CaricaParametroDaTabX(const QString& project, const QString& situation, const QString& name);

private:
    bool connected() { return m_connections.archive(1).isConnected(); }
    firebird::Transaction& transaction() { return m_connections.archiveTransaction(1); }
    /// The bindings of a per-window parameter's row: project, situation, name and user.
    QList<QPair<QString, QVariant>> windowRowKey(const QString& project, const QString& situation,
                                                 const QString& name) const;
    QString read(const QString& column, const QString& name, bool perUser);
    bool write(const QString& column, const QString& name, const QString& value, bool perUser, TabXText form);

    Connections& m_connections;
    const HostUsers& m_users;
    ParameterStore& m_store;
    const EnvironmentGuard& m_guard;
};

} // namespace brivalo::environment
