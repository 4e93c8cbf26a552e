#include "environment/ScriptTable.h"

#include "platform/firebird/Statement.h"

#include <QDate>

namespace brivalo::environment {

using firebird::Statement;

void ScriptTable::IniScriptForm(const QString& project, const QString& scriptForm, int context,
                                const QString& user, const QString& script, const QString& force) {
    if (!m_connections.userDatabase().isConnected())
        return;
    auto bindKey = [&](Statement& st) {
        st.bind("PROGETTO", project);
        st.bind("SCRIPTFORM", scriptForm);
        st.bind("CONTESTO", context);
        st.bind("UTENTE", user);
    };
    const QString where =
        "WHERE (PROGETTO=:PROGETTO)AND\n(SCRIPTFORM=:SCRIPTFORM)AND\n(CONTESTO=:CONTESTO)AND\n"
        "(UTENTE=:UTENTE)";
    m_guard.run("TABSCRIPT", [&] {
        firebird::Transaction& tr = m_connections.userTransaction();
        Statement sel(tr, "SELECT * FROM TABSCRIPT\n" + where);
        bindKey(sel);
        bool written = false;
        if (!sel.next()) {
            sel.closeCursor();
            Statement ins(
                tr, "INSERT INTO TABSCRIPT\nVALUES (:PROGETTO,:SCRIPTFORM,:CONTESTO,:UTENTE,NULL,:SCRIPT,"
                    "NULL,:OGGI,NULL)");
            bindKey(ins);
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
                bindKey(upd);
                upd.bind("SCRIPT", script);
                upd.bind("OGGI", QDate::currentDate());
                upd.execute();
                written = true;
            }
        }
        if (written)
            tr.commit();
    });
}

bool ScriptTable::ScritturaHandleDiApertura(qint64 windowSlot, qint64 handle) {
    if (!m_connections.userDatabase().isConnected())
        return false;
    return m_guard.run("registrazione finestra", [&] {
        firebird::Transaction& tr = m_connections.userTransaction();
        tr.restart();
        Statement upd(tr, "UPDATE TOLVELOGFUNZ SET HANDLEFINESTRA=:HANDLE\nWHERE IDFINESTRA=:ID");
        upd.bind("HANDLE", QString::number(handle));
        upd.bind("ID", QString::number(windowSlot));
        upd.execute();
        tr.commitRetaining();
    });
}

} // namespace brivalo::environment
