#include "environment/TTabXForm.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/text/SqlConventions.h"

#include <QDir>

namespace brivalo::environment {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;
using firebird::TransactionParameters;
using Bindings = QList<QPair<QString, QVariant>>;

namespace {

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

std::optional<qint64> toNumber(const QString& text) {
    bool ok = false;
    qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint16> toSmall(const QString& text) {
    bool ok = false;
    int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint16>(qint16(n)) : std::nullopt;
}

void bindAll(Statement& st, const Bindings& bindings) {
    for (const auto& b : bindings)
        st.bind(b.first, b.second);
}

// Splits a path in host form into folder (with its separator) and file name.
std::pair<QString, QString> splitPath(const QString& path) {
    int cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return {path.left(cut + 1), path.mid(cut + 1)};
}

} // namespace

TTabXForm::TTabXForm(HostSettings host, ui::UserInterface& ui, int mode, ConnectionBackend* backend)
    : m_host(std::move(host)), m_ui(&ui), m_mode(mode), m_log(m_host.hostFolder) {
    if (!backend) {
        m_ownBackend = std::make_unique<FirebirdConnectionBackend>();
        backend = m_ownBackend.get();
    }
    m_backend = backend;
    m_userTransaction = std::make_unique<Transaction>(m_userDb);
    for (int i = 0; i < kArchiveCount; ++i) {
        m_archives[size_t(i)] = std::make_unique<Attachment>();
        m_archiveTransactions[size_t(i)] = std::make_unique<Transaction>(
            *m_archives[size_t(i)],
            i == 0 ? TransactionParameters::concurrencyNoWait() : TransactionParameters());
    }
    if (m_mode == kBareMode)
        return;
    m_glyphVerde = m_host.hostFolder + "Grafica\\Verde.bmp";
    m_glyphRosso = m_host.hostFolder + "Grafica\\Rosso.bmp";
    QDir().mkpath(text::nativePath(m_host.hostFolder + "user"));
    if (!ApriDatabase(m_userDb, m_host.hostFolder + "user\\", "user.fdb")) {
        m_ui->error("Errore inizializzazione database utenti");
        return;
    }
    createScriptTable();
}

TTabXForm::~TTabXForm() {
    // Transactions end before their attachments; uncommitted work is rolled back.
    for (auto& t : m_archiveTransactions)
        t.reset();
    m_userTransaction.reset();
}

void TTabXForm::createScriptTable() {
    try {
        Statement exists(*m_userTransaction, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS\n"
                                             "WHERE RDB$RELATION_NAME='TABSCRIPT'");
        if (exists.scalar().isValid())
            return;
        m_userDb.executeImmediate(
            *m_userTransaction,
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
        m_userTransaction->commit();
    } catch (const firebird::Error& e) {
        m_log.write("creazione TABSCRIPT", e.technical());
        m_ui->error("Errore interno di CREATE: impossibile creare la tabella TABSCRIPT");
    }
}

bool TTabXForm::ApriDatabase(Attachment& db, const QString& folder, const QString& fileName) {
    DatabaseOpener opener(*m_ui, *m_backend, m_host.administratorPassword);
    bool ok = opener.openOrCreate(db, folder, fileName);
    if (!ok) {
        auto* fb = dynamic_cast<FirebirdConnectionBackend*>(m_backend);
        m_log.write("apertura " + folder + fileName,
                    fb ? fb->lastError() : QString("connessione non riuscita"));
    }
    return ok;
}

// ---- users ----------------------------------------------------------------------

QString TTabXForm::userReadFirst(const QString& sql, const Bindings& bindings) {
    if (!m_userDb.isConnected())
        return QString();
    try {
        Statement st(*m_userTransaction, sql);
        bindAll(st, bindings);
        return text::valueToText(st.scalar());
    } catch (const firebird::Error& e) {
        m_log.write("lettura database utenti", e.technical());
        return QString();
    }
}

bool TTabXForm::SetUserPerNum(int number) {
    m_userNumber = number;
    if (m_mode != kDatabaseMode)
        return false;
    m_userName = userReadFirst("SELECT NOMEUTENTE FROM UTENTI\nWHERE (CODICE=:CODICE)",
                               {{"CODICE", QString::number(number)}});
    m_userPassword =
        userReadFirst("SELECT PWDUTENTE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", m_userName}});
    if (m_userDb.isConnected()) {
        try {
            m_userTransaction->restart();
        } catch (const firebird::Error& e) {
            m_log.write("database utenti", e.technical());
        }
    }
    m_company = userReadFirst("SELECT DITTA FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", m_userName}});
    return false;
}

void TTabXForm::SetUserPerNome(const QString& name) {
    QString code = userReadFirst("SELECT CODICE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)", {{"NOME", name}});
    SetUserPerNum(code.toInt());
}

QString TTabXForm::DecodificaNomeUser(int number) {
    return userReadFirst("SELECT NOMEUTENTE\nFROM UTENTI\nWHERE CODICE=:CODICE", {{"CODICE", number}});
}

QStringList TTabXForm::CaricaUser() {
    QStringList names;
    if (!m_userDb.isConnected())
        return names;
    try {
        Statement st(*m_userTransaction, "SELECT NOMEUTENTE FROM UTENTI\nORDER BY CODICE");
        while (st.next())
            names << st.text(0);
    } catch (const firebird::Error& e) {
        m_log.write("elenco utenti", e.technical());
    }
    return names;
}

bool TTabXForm::VerificaPasswordUser(const QString& name, const QString& password) {
    if (m_mode != kDatabaseMode)
        return true;
    if (!m_userDb.isConnected())
        return false;
    try {
        Statement st(*m_userTransaction, "SELECT PWDUTENTE FROM UTENTI\nWHERE (NOMEUTENTE=:NOME)");
        st.bind("NOME", name);
        if (!st.next())
            return false;
        const QString stored = st.text(0);
        return stored.isEmpty() || stored == password;
    } catch (const firebird::Error& e) {
        m_log.write("verifica password", e.technical());
        return false;
    }
}

int TTabXForm::ProfiloSicurezzaUtente() {
    if (m_userDb.isConnected()) {
        try {
            m_userTransaction->restart();
        } catch (const firebird::Error& e) {
            m_log.write("database utenti", e.technical());
        }
    }
    return userReadFirst("SELECT PROFILOSICUREZZA\nFROM UTENTI\nWHERE CODICE=:CODICE",
                         {{"CODICE", userText()}})
        .toInt();
}

// ---- host parameters -------------------------------------------------------------

QString TTabXForm::CaricaParametro(const QString& key) {
    return userReadFirst(
        "SELECT VALORE FROM TABQUANDOR WHERE\n(UTENTE=:UTENTE)AND\n(INTESTAZIONE=:INTESTAZIONE)AND\n"
        "(PARAMETRO=:PARAMETRO)",
        {{"UTENTE", userText()}, {"INTESTAZIONE", m_company}, {"PARAMETRO", key}});
}

void TTabXForm::SettaParametro(const QString& key, const QString& value) {
    ScriviParametroQuandor(m_company, key, value);
    ScriviQuandor(m_userNumber);
}

void TTabXForm::ScriviParametroQuandor(const QString& section, const QString& key, const QString& value) {
    if (!m_userDb.isConnected())
        return;
    bool exists = false;
    try {
        m_userTransaction->restart();
        Statement sel(*m_userTransaction, "SELECT * FROM TABQUANDOR WHERE\n(UTENTE=:UTENTE)AND\n"
                                          "(INTESTAZIONE=:INTESTAZIONE)AND\n(PARAMETRO=:PARAMETRO)");
        sel.bind("UTENTE", userText());
        sel.bind("INTESTAZIONE", section);
        sel.bind("PARAMETRO", key);
        exists = sel.next();
    } catch (const firebird::Error& e) {
        m_log.write("lettura TABQUANDOR", e.technical());
        return;
    }
    if (!exists) {
        try {
            Statement max(*m_userTransaction,
                          "SELECT MAX(PROGRESSIVO) FROM TABQUANDOR\nWHERE (UTENTE=:UTENTE)");
            max.bind("UTENTE", userText());
            const QVariant highest = max.scalar();
            const qint64 progressive = highest.isValid() ? text::valueToText(highest).toLongLong() + 1 : 1;
            Statement ins(
                *m_userTransaction,
                "INSERT INTO TABQUANDOR (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,\n"
                "PROGRESSIVO) VALUES(\n:UTENTE,\n:INTESTAZIONE,\n:PARAMETRO,\n:VALORE,\n:PROGRESSIVO)");
            ins.bind("UTENTE", userText());
            ins.bind("INTESTAZIONE", section);
            ins.bind("PARAMETRO", key);
            ins.bind("VALORE", textOrNull(value));
            ins.bind("PROGRESSIVO", QString::number(progressive));
            ins.execute();
            m_userTransaction->commit();
        } catch (const firebird::Error& e) {
            m_log.write("inserimento TABQUANDOR", e.technical());
            m_ui->error("Errore interno di INSERT: impossibile aggiornare la tabella dei parametri");
        }
    } else {
        try {
            Statement upd(*m_userTransaction,
                          "UPDATE TABQUANDOR SET\nVALORE=:VALORE\nWHERE (UTENTE=:UTENTE)AND\n"
                          "(INTESTAZIONE=:INTESTAZIONE)AND\n(PARAMETRO=:PARAMETRO)");
            upd.bind("VALORE", textOrNull(value));
            upd.bind("UTENTE", userText());
            upd.bind("INTESTAZIONE", section);
            upd.bind("PARAMETRO", key);
            upd.execute();
            m_userTransaction->commit();
        } catch (const firebird::Error& e) {
            m_log.write("aggiornamento TABQUANDOR", e.technical());
            m_ui->error("Errore interno di UPDATE: impossibile aggiornare la tabella dei parametri");
        }
    }
    ScriviQuandor(m_userNumber);
}

void TTabXForm::ScriviQuandor(int userNumber) {
    if (!m_userDb.isConnected())
        return;
    try {
        Statement sel(*m_userTransaction,
                      "SELECT * FROM TABQUANDOR WHERE\n(UTENTE=:UTENTE)AND\n"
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
        Statement upd(*m_userTransaction, "UPDATE UTENTI SET QUANDOR=:QUANDOR WHERE\nCODICE=:CODICE");
        upd.bind("QUANDOR", textOrNull(text));
        upd.bind("CODICE", QString::number(userNumber));
        upd.execute();
        m_userTransaction->commit();
    } catch (const firebird::Error& e) {
        m_log.write("aggiornamento UTENTI.QUANDOR", e.technical());
        m_ui->error("Errore interno di UPDATE: impossibile aggiornare i parametri quandor dell'utente");
    }
}

// ---- parameter store --------------------------------------------------------------

void TTabXForm::Inserisci(const QString& tipo, const QString& nome, const QString& numero,
                          const QString& testo, const QString& data, const QString& memo,
                          const QString& livello1, const QString& livello2, const QString& utente) {
    ParameterEntry probe;
    probe.tipo = tipo;
    probe.nome = nome;
    MemTabX::fitToFields(probe);
    ParameterEntry* entry = m_store.find(probe.tipo, probe.nome, toSmall(utente));
    if (!entry) {
        ParameterEntry e;
        e.tipo = tipo;
        e.nome = nome;
        e.utente = toSmall(utente);
        entry = &m_store.append(e);
    }
    entry->numero = toNumber(numero);
    entry->testo = testo;
    entry->data = text::textToDate(data);
    entry->memo = memo;
    entry->livello1 = toSmall(livello1);
    entry->livello2 = toSmall(livello2);
    MemTabX::fitToFields(*entry);
}

void TTabXForm::InserisciTesto(const QString& tipo, const QString& nome, const QString& testo) {
    Inserisci(tipo, nome, {}, testo, {}, {}, {}, {}, userText());
}

QString TTabXForm::GetV(const QString& name) const {
    const ParameterEntry* e = m_store.find(name);
    return e ? e->testo : QString();
}

QString TTabXForm::GetM(const QString& name) const {
    const ParameterEntry* e = m_store.find(name);
    return e ? e->memo : QString();
}

bool TTabXForm::SetV(const QString& name, const QString& value) {
    ParameterEntry* e = m_store.find(name);
    if (!e)
        return false;
    e->testo = value;
    MemTabX::fitToFields(*e);
    return true;
}

bool TTabXForm::SetM(const QString& name, const QString& value) {
    ParameterEntry* e = m_store.find(name);
    if (!e)
        return false;
    e->memo = value;
    return true;
}

// ---- company settings ------------------------------------------------------------

QString TTabXForm::tabxRead(const QString& column, const QString& name, bool perUser) {
    Attachment& db = IBDatabase1();
    if (!db.isConnected())
        return QString();
    try {
        Statement st(IBTransaction1(), "SELECT " + column + " FROM TABX\nWHERE (NOME=:NOME)" +
                                           (perUser ? "AND(UTENTE=:UTENTE)" : ""));
        st.bind("NOME", name);
        if (perUser)
            st.bind("UTENTE", userText());
        return text::valueToText(st.scalar());
    } catch (const firebird::Error& e) {
        m_log.write("lettura TABX " + name, e.technical());
        return QString();
    }
}

QString TTabXForm::ValoreTabX(const QString& name, bool perUser) {
    return tabxRead("TESTO", name, perUser);
}
QString TTabXForm::ValoreMTabX(const QString& name, bool perUser) {
    return tabxRead("MEMO", name, perUser);
}

bool TTabXForm::tabxWrite(const QString& column, const QString& name, const QString& value, bool perUser,
                          TabXText form) {
    if (!IBDatabase1().isConnected())
        return false;
    try {
        Transaction& tr = IBTransaction1();
        const QString userClause = perUser ? "AND(UTENTE=:UTENTE)" : "";
        Statement sel(tr, "SELECT * FROM TABX\nWHERE (NOME=:NOME)" + userClause);
        sel.bind("NOME", name);
        if (perUser)
            sel.bind("UTENTE", userText());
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
            ins.bind("UTENTE", perUser ? QVariant(userText()) : QVariant());
            ins.execute();
        } else {
            Statement upd(tr, "UPDATE TABX SET " + column + "=:VALORE\nWHERE (NOME=:NOME)" + userClause);
            upd.bind("VALORE", stored);
            upd.bind("NOME", name);
            if (perUser)
                upd.bind("UTENTE", userText());
            upd.execute();
        }
        tr.commitRetaining();
        return true;
    } catch (const firebird::Error& e) {
        m_log.write("scrittura TABX " + name, e.technical());
        return false;
    }
}

bool TTabXForm::SettaValoreTabX(const QString& name, const QString& value, bool perUser, TabXText form) {
    return tabxWrite("TESTO", name, value, perUser, form);
}

bool TTabXForm::SettaValoreMTabX(const QString& name, const QString& value, bool perUser, TabXText form) {
    return tabxWrite("MEMO", name, value, perUser, form);
}

QString TTabXForm::ValoreTabXUserCheckGen(const QString& name) {
    if (!IBDatabase1().isConnected())
        return QString();
    Transaction& tr = IBTransaction1();
    QString result;
    try {
        Statement own(tr, "SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=:NOME\n  AND\n  UTENTE=:UTENTE");
        own.bind("NOME", name);
        own.bind("UTENTE", m_userNumber);
        own.execute();
        if (own.next())
            return own.text(0);
        own.closeCursor();
        Statement general(tr, "SELECT\n  TESTO\nFROM\n  TABX\nWHERE\n  NOME=:NOME\n  AND\n  UTENTE IS NULL");
        general.bind("NOME", name);
        result = text::valueToText(general.scalar());
    } catch (const firebird::Error& e) {
        m_log.write("lettura TABX " + name, e.technical());
        return QString();
    }
    try {
        Statement ins(tr, "INSERT INTO TABX(\nCODICE,\nNOME,\nTESTO,\nUTENTE\n)\nVALUES(\n"
                          "GEN_ID(CODICETABXCOUNTER,1),\n:NOME,\n:TESTO,\n:UTENTE\n)");
        ins.bind("NOME", name);
        ins.bind("TESTO", textOrNull(text::replaceApostrophes(result)));
        ins.bind("UTENTE", m_userNumber);
        ins.execute();
        tr.commitRetaining();
    } catch (const firebird::Error& e) {
        m_log.write("copia utente TABX " + name, e.technical());
    }
    return result;
}

void TTabXForm::AggiornaParametriTabX() {
    if (!IBDatabase1().isConnected())
        return;
    try {
        Statement st(IBTransaction1(), "SELECT * FROM TABX WHERE\n(UTENTE=:UTENTE)AND\n(TIPO='TBX')");
        st.bind("UTENTE", userText());
        while (st.next()) {
            const QString nome = st.text(st.columnIndex("NOME"));
            const QString numero = text::valueToText(st.value("NUMERO"));
            const QString testo = st.text(st.columnIndex("TESTO"));
            const QVariant data = st.value("DATA");
            const QString memo = st.text(st.columnIndex("MEMO"));
            ParameterEntry* found = m_store.findInSection("TBX", nome);
            if (found) {
                if (numero.isEmpty() && testo.isEmpty() && !data.isValid() && memo.isEmpty()) {
                    found->numero.reset();
                    found->testo.clear();
                    found->data = QDate();
                    found->memo.clear();
                    continue;
                }
                if (!numero.isEmpty())
                    found->numero = toNumber(numero);
                if (!testo.isEmpty())
                    found->testo = testo;
                if (data.isValid())
                    found->data = data.toDate();
                if (!memo.isEmpty())
                    found->memo = memo;
                MemTabX::fitToFields(*found);
            } else {
                Inserisci("TBX", nome, numero, testo, text::valueToText(data), memo,
                          text::valueToText(st.value("LIVELLO1")), text::valueToText(st.value("LIVELLO2")),
                          text::valueToText(st.value("UTENTE")));
            }
        }
    } catch (const firebird::Error& e) {
        m_log.write("parametri utente TABX", e.technical());
    }
}

// ---- per-window parameters -------------------------------------------------------

namespace {
const char* kWindowRowWhere = "WHERE (CODPROGETTO=:PROGETTO)AND\n(CODSITUAZIONE=:SITUAZIONE)AND\n"
                              "(NOME=:NOME)AND\n(UTENTE=:UTENTE)";
}

bool TTabXForm::VerificaEsistenzaInTabX(const QString& project, const QString& situation,
                                        const QString& name) {
    if (project.isEmpty() || situation.isEmpty() || name.isEmpty() || !IBDatabase1().isConnected())
        return false;
    try {
        Statement st(IBTransaction1(), QString("SELECT * FROM TABX ") + kWindowRowWhere);
        bindAll(st,
                {{"PROGETTO", project}, {"SITUAZIONE", situation}, {"NOME", name}, {"UTENTE", userText()}});
        return st.next();
    } catch (const firebird::Error& e) {
        m_log.write("lettura TABX " + name, e.technical());
        return false;
    }
}

bool TTabXForm::AggiungiParametroInTabX(const QString& project, const QString& situation, const QString& name,
                                        const QString& number, const QString& textValue, const QDate& date,
                                        const QString& memo, const QString& level1, const QString& level2) {
    if (project.isEmpty() || situation.isEmpty() || name.isEmpty())
        return false;
    if (VerificaEsistenzaInTabX(project, situation, name))
        return true;
    try {
        Transaction& tr = IBTransaction1();
        Statement ins(tr,
                      "INSERT INTO TABX (CODICE,CODPROGETTO,CODSITUAZIONE,TIPO,NOME,NUMERO,TESTO,DATA,MEMO,"
                      "LIVELLO1,LIVELLO2,UTENTE) VALUES(\nGEN_ID(CODICETABXCOUNTER,1),\n:PROGETTO,\n"
                      ":SITUAZIONE,\n'TBX',\n:NOME,\n:NUMERO,\n:TESTO,\n:DATA,\n:MEMO,\n:LIVELLO1,\n:"
                      "LIVELLO2,\n:UTENTE)");
        bindAll(ins, {{"PROGETTO", project},
                      {"SITUAZIONE", situation},
                      {"NOME", name},
                      {"NUMERO", textOrNull(text::commaToPoint(number))},
                      {"TESTO", textOrNull(text::replaceApostrophes(textValue))},
                      {"DATA", date.isValid() ? QVariant(date) : QVariant()},
                      {"MEMO", textOrNull(text::replaceApostrophes(memo))},
                      {"LIVELLO1", textOrNull(level1)},
                      {"LIVELLO2", textOrNull(level2)},
                      {"UTENTE", userText()}});
        ins.execute();
        tr.commit();
        return true;
    } catch (const firebird::Error& e) {
        m_log.write("inserimento TABX " + name, e.technical());
        m_ui->error("Errore interno di INSERT: impossibile aggiungere il parametro " + name);
        return false;
    }
}

bool TTabXForm::ScriviParametroInTabX(const QString& project, const QString& situation, const QString& name,
                                      const QString& number, const QString& textValue, const QDate& date,
                                      const QString& memo) {
    if (!VerificaEsistenzaInTabX(project, situation, name))
        return false;
    try {
        Transaction& tr = IBTransaction1();
        Statement upd(tr,
                      QString("UPDATE TABX SET\nNUMERO=:NUMERO,\nTESTO=:TESTO,\nDATA=:DATA,\nMEMO=:MEMO\n") +
                          kWindowRowWhere);
        bindAll(upd, {{"NUMERO", textOrNull(text::commaToPoint(number))},
                      {"TESTO", textOrNull(text::replaceApostrophes(textValue))},
                      {"DATA", date.isValid() ? QVariant(date) : QVariant()},
                      {"MEMO", textOrNull(text::replaceApostrophes(memo))},
                      {"PROGETTO", project},
                      {"SITUAZIONE", situation},
                      {"NOME", name},
                      {"UTENTE", userText()}});
        upd.execute();
        tr.commit();
        return true;
    } catch (const firebird::Error& e) {
        m_log.write("aggiornamento TABX " + name, e.technical());
        m_ui->error("Errore interno di UPDATE: impossibile settare il parametro " + name);
        return false;
    }
}

bool TTabXForm::CaricaParametroDaTabX(const QString& project, const QString& situation, const QString& name) {
    if (!VerificaEsistenzaInTabX(project, situation, name) || !m_store.find(name))
        return false;
    try {
        Statement st(IBTransaction1(), QString("SELECT * FROM TABX ") + kWindowRowWhere);
        bindAll(st,
                {{"PROGETTO", project}, {"SITUAZIONE", situation}, {"NOME", name}, {"UTENTE", userText()}});
        if (!st.next())
            return false;
        SetV(name, st.text(st.columnIndex("TESTO")));
        SetM(name, st.text(st.columnIndex("MEMO")));
        return true;
    } catch (const firebird::Error& e) {
        m_log.write("lettura TABX " + name, e.technical());
        return false;
    }
}

// ---- connections ----------------------------------------------------------------

bool TTabXForm::ConnettiDatabase(int n, const QString& storeName) {
    const QString path = GetV(storeName);
    auto [folder, file] = splitPath(path);
    Transaction& tr = IBTransaction(n);
    try {
        tr.rollback();
    } catch (const firebird::Error&) {
    }
    IBDatabase(n).disconnect();
    // No path at all (an unknown user, a company without parameters): creating an empty
    // archive in whatever the current folder is would only hide the problem.
    if (path.trimmed().isEmpty())
        m_log.write("apertura archivio", "percorso dell'archivio non impostato (" + storeName + ")");
    else if (ApriDatabase(IBDatabase(n), folder, file))
        return true;
    m_ui->error("Errore apertura archivio");
    return false;
}

bool TTabXForm::ConnettiDatabase0(const QString& path) {
    auto [folder, file] = splitPath(path);
    try {
        IBTransaction1().rollback();
    } catch (const firebird::Error&) {
    }
    IBDatabase1().disconnect();
    if (ApriDatabase(IBDatabase1(), folder, file))
        return true;
    m_ui->error("Errore apertura archivio");
    return false;
}

// ---- scripts and registration -----------------------------------------------------

void TTabXForm::IniScriptForm(const QString& project, const QString& scriptForm, int context,
                              const QString& user, const QString& script, const QString& force) {
    if (!m_userDb.isConnected())
        return;
    const Bindings key = {
        {"PROGETTO", project}, {"SCRIPTFORM", scriptForm}, {"CONTESTO", context}, {"UTENTE", user}};
    const QString where =
        "WHERE (PROGETTO=:PROGETTO)AND\n(SCRIPTFORM=:SCRIPTFORM)AND\n(CONTESTO=:CONTESTO)AND\n"
        "(UTENTE=:UTENTE)";
    try {
        Transaction& tr = *m_userTransaction;
        Statement sel(tr, "SELECT * FROM TABSCRIPT\n" + where);
        bindAll(sel, key);
        bool written = false;
        if (!sel.next()) {
            sel.closeCursor();
            Statement ins(
                tr, "INSERT INTO TABSCRIPT\nVALUES (:PROGETTO,:SCRIPTFORM,:CONTESTO,:UTENTE,NULL,:SCRIPT,"
                    "NULL,:OGGI,NULL)");
            bindAll(ins, key);
            ins.bind("SCRIPT", script);
            ins.bind("OGGI", QDate::currentDate());
            ins.execute();
            written = true;
        } else {
            const bool emptyScript = sel.text(sel.columnIndex("SCRIPT")).isEmpty();
            sel.closeCursor();
            if (emptyScript || force == "1") {
                Statement upd(tr,
                              "UPDATE TABSCRIPT\nSET SCRIPT=:SCRIPT,\nDATAULTIMAMODIFICA=:OGGI\n" + where);
                bindAll(upd, key);
                upd.bind("SCRIPT", script);
                upd.bind("OGGI", QDate::currentDate());
                upd.execute();
                written = true;
            }
        }
        if (written)
            tr.commit();
    } catch (const firebird::Error& e) {
        m_log.write("TABSCRIPT", e.technical());
    }
}

bool TTabXForm::ScritturaHandleDiApertura(qint64 windowSlot, qint64 handle) {
    if (!m_userDb.isConnected())
        return false;
    try {
        m_userTransaction->restart();
        Statement upd(*m_userTransaction,
                      "UPDATE TOLVELOGFUNZ SET HANDLEFINESTRA=:HANDLE\nWHERE IDFINESTRA=:ID");
        upd.bind("HANDLE", QString::number(handle));
        upd.bind("ID", QString::number(windowSlot));
        upd.execute();
        m_userTransaction->commitRetaining();
        return true;
    } catch (const firebird::Error& e) {
        m_log.write("registrazione finestra", e.technical());
        return false;
    }
}

} // namespace brivalo::environment
