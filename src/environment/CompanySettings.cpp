#include "environment/CompanySettings.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/text/SqlConventions.h"

namespace brivalo::environment {

using firebird::Statement;
using Bindings = QList<QPair<QString, QVariant>>;

namespace {

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void bindAll(Statement& st, const Bindings& bindings) {
    for (const auto& b : bindings)
        st.bind(b.first, b.second);
}

const char* kWindowRowWhere = "WHERE (CODPROGETTO=:PROGETTO)AND\n(CODSITUAZIONE=:SITUAZIONE)AND\n"
                              "(NOME=:NOME)AND\n(UTENTE=:UTENTE)";

} // namespace

// ---- company settings -------------------------------------------------------------

QString CompanySettings::read(const QString& column, const QString& name, bool perUser) {
    if (!connected())
        return QString();
    return m_guard.valueOr("lettura TABX " + name, QString(), [&] {
        Statement st(transaction(), "SELECT " + column + " FROM TABX\nWHERE (NOME=:NOME)" +
                                        (perUser ? "AND(UTENTE=:UTENTE)" : ""));
        st.bind("NOME", name);
        if (perUser)
            st.bind("UTENTE", m_users.userText());
        return text::valueToText(st.scalar());
    });
}

QString CompanySettings::ValoreTabX(const QString& name, bool perUser) {
    return read("TESTO", name, perUser);
}

QString CompanySettings::ValoreMTabX(const QString& name, bool perUser) {
    return read("MEMO", name, perUser);
}

bool CompanySettings::write(const QString& column, const QString& name, const QString& value, bool perUser,
                            TabXText form) {
    if (!connected())
        return false;
    return m_guard.run("scrittura TABX " + name, [&] {
        firebird::Transaction& tr = transaction();
        const QString userClause = perUser ? "AND(UTENTE=:UTENTE)" : "";
        Statement sel(tr, "SELECT * FROM TABX\nWHERE (NOME=:NOME)" + userClause);
        sel.bind("NOME", name);
        if (perUser)
            sel.bind("UTENTE", m_users.userText());
        const bool exists = sel.next();
        sel.closeCursor();
        const QVariant stored =
            textOrNull(form == TabXText::AsTyped ? value : text::replaceApostrophes(value));
        if (!exists) {
            Statement ins(tr, "INSERT INTO TABX (CODICE,NOME," + column +
                                  ",UTENTE) VALUES(\n"
                                  "GEN_ID(CODICETABXCOUNTER,1),\n:NOME,\n:VALORE,\n:UTENTE)");
            ins.bind("NOME", name);
            ins.bind("VALORE", stored);
            ins.bind("UTENTE", perUser ? QVariant(m_users.userText()) : QVariant());
            ins.execute();
        } else {
            Statement upd(tr, "UPDATE TABX SET " + column + "=:VALORE\nWHERE (NOME=:NOME)" + userClause);
            upd.bind("VALORE", stored);
            upd.bind("NOME", name);
            if (perUser)
                upd.bind("UTENTE", m_users.userText());
            upd.execute();
        }
        tr.commitRetaining();
    });
}

bool CompanySettings::SettaValoreTabX(const QString& name, const QString& value, bool perUser,
                                      TabXText form) {
    return write("TESTO", name, value, perUser, form);
}

bool CompanySettings::SettaValoreMTabX(const QString& name, const QString& value, bool perUser,
                                       TabXText form) {
    return write("MEMO", name, value, perUser, form);
}

QString CompanySettings::ValoreTabXUserCheckGen(const QString& name) {
    if (!connected())
        return QString();
    firebird::Transaction& tr = transaction();
    QString result;
    bool own = false;
    const bool read = m_guard.run("lettura TABX " + name, [&] {
        Statement mine(tr, "SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=:NOME\n  AND\n  UTENTE=:UTENTE");
        mine.bind("NOME", name);
        mine.bind("UTENTE", m_users.GetNumUser());
        mine.execute();
        if (mine.next()) {
            result = mine.text(0);
            own = true;
            return;
        }
        mine.closeCursor();
        Statement general(tr, "SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=:NOME\n  AND\n  UTENTE IS NULL");
        general.bind("NOME", name);
        result = text::valueToText(general.scalar());
    });
    if (!read)
        return QString();
    if (own)
        return result;
    // The general value becomes the user's own.
    m_guard.run("copia utente TABX " + name, [&] {
        Statement ins(tr, "INSERT INTO TABX(\nCODICE,\nNOME,\nTESTO,\nUTENTE\n)\nVALUES(\n"
                          "GEN_ID(CODICETABXCOUNTER,1),\n:NOME,\n:TESTO,\n:UTENTE\n)");
        ins.bind("NOME", name);
        ins.bind("TESTO", textOrNull(text::replaceApostrophes(result)));
        ins.bind("UTENTE", m_users.GetNumUser());
        ins.execute();
        tr.commitRetaining();
    });
    return result;
}

void CompanySettings::AggiornaParametriTabX() {
    if (!connected())
        return;
    m_guard.run("parametri utente TABX", [&] {
        Statement st(transaction(), "SELECT * FROM TABX WHERE\n(UTENTE=:UTENTE)AND\n(TIPO='TBX')");
        st.bind("UTENTE", m_users.userText());
        while (st.next()) {
            const QString nome = st.text(st.columnIndex("NOME"));
            const QString numero = text::valueToText(st.value("NUMERO"));
            const QString testo = st.text(st.columnIndex("TESTO"));
            const QVariant data = st.value("DATA");
            const QString memo = st.text(st.columnIndex("MEMO"));
            ParameterEntry* found = m_store.table().findInSection("TBX", nome);
            if (found) {
                if (numero.isEmpty() && testo.isEmpty() && !data.isValid() && memo.isEmpty()) {
                    found->numero.reset();
                    found->testo.clear();
                    found->data = QDate();
                    found->memo.clear();
                    continue;
                }
                if (!numero.isEmpty())
                    found->numero = ParameterStore::numberOf(numero);
                if (!testo.isEmpty())
                    found->testo = testo;
                if (data.isValid())
                    found->data = data.toDate();
                if (!memo.isEmpty())
                    found->memo = memo;
                MemTabX::fitToFields(*found);
            } else {
                m_store.Inserisci("TBX", nome, numero, testo, text::valueToText(data), memo,
                                  text::valueToText(st.value("LIVELLO1")),
                                  text::valueToText(st.value("LIVELLO2")),
                                  text::valueToText(st.value("UTENTE")));
            }
        }
    });
}

// ---- per-window parameters -------------------------------------------------------

QList<QPair<QString, QVariant>>
CompanySettings::windowRowKey(const QString& project, const QString& situation, const QString& name) const {
    return {{"PROGETTO", project}, {"SITUAZIONE", situation}, {"NOME", name}, {"UTENTE", m_users.userText()}};
}

bool CompanySettings::VerificaEsistenzaInTabX(const QString& project, const QString& situation,
                                              const QString& name) {
    if (project.isEmpty() || situation.isEmpty() || name.isEmpty() || !connected())
        return false;
    return m_guard.valueOr("lettura TABX " + name, false, [&] {
        Statement st(transaction(), QString("SELECT * FROM TABX ") + kWindowRowWhere);
        bindAll(st, windowRowKey(project, situation, name));
        return st.next();
    });
}

bool CompanySettings::AggiungiParametroInTabX(const QString& project, const QString& situation,
                                              const QString& name, const QString& number,
                                              const QString& textValue, const QDate& date,
                                              const QString& memo, const QString& level1,
                                              const QString& level2) {
    if (project.isEmpty() || situation.isEmpty() || name.isEmpty())
        return false;
    if (VerificaEsistenzaInTabX(project, situation, name))
        return true;
    const EnvironmentGuard::Notice failed{
        ui::MessageKind::Error, "Errore interno di INSERT: impossibile aggiungere il parametro " + name};
    return m_guard.run("inserimento TABX " + name, failed, [&] {
        firebird::Transaction& tr = transaction();
        Statement ins(tr,
                      "INSERT INTO TABX (CODICE,CODPROGETTO,CODSITUAZIONE,TIPO,NOME,NUMERO,TESTO,DATA,MEMO,"
                      "LIVELLO1,LIVELLO2,UTENTE) VALUES(\nGEN_ID(CODICETABXCOUNTER,1),\n:PROGETTO,\n"
                      ":SITUAZIONE,\n'TBX',\n:NOME,\n:NUMERO,\n:TESTO,\n:DATA,\n:MEMO,\n:LIVELLO1,\n:"
                      "LIVELLO2,\n:UTENTE)");
        bindAll(ins, windowRowKey(project, situation, name));
        bindAll(ins, {{"NUMERO", textOrNull(text::commaToPoint(number))},
                      {"TESTO", textOrNull(text::replaceApostrophes(textValue))},
                      {"DATA", date.isValid() ? QVariant(date) : QVariant()},
                      {"MEMO", textOrNull(text::replaceApostrophes(memo))},
                      {"LIVELLO1", textOrNull(level1)},
                      {"LIVELLO2", textOrNull(level2)}});
        ins.execute();
        tr.commit();
    });
}

bool CompanySettings::ScriviParametroInTabX(const QString& project, const QString& situation,
                                            const QString& name, const QString& number,
                                            const QString& textValue, const QDate& date,
                                            const QString& memo) {
    if (!VerificaEsistenzaInTabX(project, situation, name))
        return false;
    const EnvironmentGuard::Notice failed{
        ui::MessageKind::Error, "Errore interno di UPDATE: impossibile settare il parametro " + name};
    return m_guard.run("aggiornamento TABX " + name, failed, [&] {
        firebird::Transaction& tr = transaction();
        Statement upd(tr,
                      QString("UPDATE TABX SET\nNUMERO=:NUMERO,\nTESTO=:TESTO,\nDATA=:DATA,\nMEMO=:MEMO\n") +
                          kWindowRowWhere);
        bindAll(upd, {{"NUMERO", textOrNull(text::commaToPoint(number))},
                      {"TESTO", textOrNull(text::replaceApostrophes(textValue))},
                      {"DATA", date.isValid() ? QVariant(date) : QVariant()},
                      {"MEMO", textOrNull(text::replaceApostrophes(memo))}});
        bindAll(upd, windowRowKey(project, situation, name));
        upd.execute();
        tr.commit();
    });
}

bool CompanySettings::CaricaParametroDaTabX(const QString& project, const QString& situation,
                                            const QString& name) {
    if (!VerificaEsistenzaInTabX(project, situation, name) || !m_store.table().find(name))
        return false;
    return m_guard.valueOr("lettura TABX " + name, false, [&] {
        Statement st(transaction(), QString("SELECT * FROM TABX ") + kWindowRowWhere);
        bindAll(st, windowRowKey(project, situation, name));
        if (!st.next())
            return false;
        m_store.SetV(name, st.text(st.columnIndex("TESTO")));
        m_store.SetM(name, st.text(st.columnIndex("MEMO")));
        return true;
    });
}

} // namespace brivalo::environment
