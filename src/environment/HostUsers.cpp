#include "environment/HostUsers.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::environment {

using firebird::Statement;
using Notice = EnvironmentGuard::Notice;

namespace {

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

const Notice kParameterInsertFailed{
    ui::MessageKind::Error, "Errore interno di INSERT: impossibile aggiornare la tabella dei parametri"};
const Notice kParameterUpdateFailed{
    ui::MessageKind::Error, "Errore interno di UPDATE: impossibile aggiornare la tabella dei parametri"};
const Notice kUserTextUpdateFailed{
    ui::MessageKind::Error,
    "Errore interno di UPDATE: impossibile aggiornare i parametri quandor dell'utente"};

const char* kParameterWhere =
    "WHERE\n(UTENTE=:UTENTE)AND\n(INTESTAZIONE=:INTESTAZIONE)AND\n(PARAMETRO=:PARAMETRO)";

} // namespace

QString HostUsers::readFirst(const QString& sql, const QList<QPair<QString, QVariant>>& bindings) {
    if (!connected())
        return QString();
    return m_guard.valueOr("lettura database utenti", QString(), [&] {
        Statement st(transaction(), sql);
        for (const auto& b : bindings)
            st.bind(b.first, b.second);
        return text::valueToText(st.scalar());
    });
}

void HostUsers::refresh() {
    if (connected())
        m_guard.run("database utenti", [this] { transaction().restart(); });
}

bool HostUsers::SetUserPerNum(int number) {
    m_userNumber = number;
    if (!m_usersInDatabase)
        return false;
    m_userName = readFirst("SELECT NOMEUTENTE FROM UTENTI\nWHERE (CODICE=:CODICE)",
                           {{"CODICE", QString::number(number)}});
    m_userPassword =
        readFirst("SELECT PWDUTENTE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", m_userName}});
    refresh();
    m_company = readFirst("SELECT DITTA FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", m_userName}});
    return false;
}

void HostUsers::SetUserPerNome(const QString& name) {
    const QString code = readFirst("SELECT CODICE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", name}});
    SetUserPerNum(code.toInt());
}

QString HostUsers::DecodificaNomeUser(int number) {
    return readFirst("SELECT NOMEUTENTE\nFROM UTENTI\nWHERE CODICE=:CODICE", {{"CODICE", number}});
}

QStringList HostUsers::CaricaUser() {
    QStringList names;
    if (!connected())
        return names;
    m_guard.run("elenco utenti", [&] {
        Statement st(transaction(), "SELECT NOMEUTENTE FROM UTENTI\nORDER BY CODICE");
        while (st.next())
            names << st.text(0);
    });
    return names;
}

bool HostUsers::VerificaPasswordUser(const QString& name, const QString& password) {
    if (!m_usersInDatabase)
        return true;
    if (!connected())
        return false;
    return m_guard.valueOr("verifica password", false, [&] {
        Statement st(transaction(), "SELECT PWDUTENTE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)");
        st.bind("NOME", name);
        if (!st.next())
            return false;
        const QString stored = st.text(0);
        return stored.isEmpty() || stored == password;
    });
}

int HostUsers::ProfiloSicurezzaUtente() {
    refresh();
    return readFirst("SELECT PROFILOSICUREZZA\nFROM UTENTI\nWHERE CODICE=:CODICE", {{"CODICE", userText()}})
        .toInt();
}

QString HostUsers::CaricaParametro(const QString& key) {
    return readFirst(QString("SELECT VALORE FROM TABQUANDOR ") + kParameterWhere,
                     {{"UTENTE", userText()}, {"INTESTAZIONE", m_company}, {"PARAMETRO", key}});
}

void HostUsers::SettaParametro(const QString& key, const QString& value) {
    ScriviParametroQuandor(m_company, key, value);
    ScriviQuandor(m_userNumber);
}

void HostUsers::ScriviParametroQuandor(const QString& section, const QString& key, const QString& value) {
    if (!connected())
        return;
    auto bindKey = [&](Statement& st) {
        st.bind("UTENTE", userText());
        st.bind("INTESTAZIONE", section);
        st.bind("PARAMETRO", key);
    };
    bool exists = false;
    const bool read = m_guard.run("lettura TABQUANDOR", [&] {
        transaction().restart();
        Statement sel(transaction(), QString("SELECT * FROM TABQUANDOR ") + kParameterWhere);
        bindKey(sel);
        exists = sel.next();
    });
    if (!read)
        return;
    if (!exists) {
        m_guard.run("inserimento TABQUANDOR", kParameterInsertFailed, [&] {
            Statement max(transaction(), "SELECT MAX(PROGRESSIVO) FROM TABQUANDOR\nWHERE (UTENTE=:UTENTE)");
            max.bind("UTENTE", userText());
            const QVariant highest = max.scalar();
            const qint64 progressive = highest.isValid() ? text::valueToText(highest).toLongLong() + 1 : 1;
            Statement ins(
                transaction(),
                "INSERT INTO TABQUANDOR (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,\n"
                "PROGRESSIVO) VALUES(\n:UTENTE,\n:INTESTAZIONE,\n:PARAMETRO,\n:VALORE,\n:PROGRESSIVO)");
            bindKey(ins);
            ins.bind("VALORE", textOrNull(value));
            ins.bind("PROGRESSIVO", QString::number(progressive));
            ins.execute();
            transaction().commit();
        });
    } else {
        m_guard.run("aggiornamento TABQUANDOR", kParameterUpdateFailed, [&] {
            Statement upd(transaction(), "UPDATE TABQUANDOR SET\nVALORE=:VALORE\nWHERE (UTENTE=:UTENTE)AND\n"
                                         "(INTESTAZIONE=:INTESTAZIONE)AND\n(PARAMETRO=:PARAMETRO)");
            upd.bind("VALORE", textOrNull(value));
            bindKey(upd);
            upd.execute();
            transaction().commit();
        });
    }
    ScriviQuandor(m_userNumber);
}

void HostUsers::ScriviQuandor(int userNumber) {
    if (!connected())
        return;
    m_guard.run("aggiornamento UTENTI.QUANDOR", kUserTextUpdateFailed, [&] {
        Statement sel(transaction(), "SELECT * FROM TABQUANDOR WHERE\n(UTENTE=:UTENTE)AND\n"
                                     "(INTESTAZIONE IS NOT NULL)\nORDER BY INTESTAZIONE,PROGRESSIVO,UTENTE");
        sel.bind("UTENTE", QString::number(userNumber));
        const int sectionColumn = sel.columnIndex("INTESTAZIONE");
        const int keyColumn = sel.columnIndex("PARAMETRO");
        const int valueColumn = sel.columnIndex("VALORE");
        QString text;
        QString lastSection;
        while (sel.next()) {
            const QString section = sel.text(sectionColumn);
            QString line;
            if (section != lastSection) {
                if (section.isEmpty())
                    continue;
                line = "[" + section + "]\n";
                lastSection = section;
            }
            const QString key = sel.text(keyColumn);
            if (!key.isEmpty())
                line += key + "=" + sel.text(valueColumn);
            text += line + "\n";
        }
        sel.closeCursor();
        Statement upd(transaction(), "UPDATE UTENTI SET QUANDOR=:QUANDOR WHERE\nCODICE=:CODICE");
        upd.bind("QUANDOR", textOrNull(text));
        upd.bind("CODICE", QString::number(userNumber));
        upd.execute();
        transaction().commit();
    });
}

} // namespace brivalo::environment
