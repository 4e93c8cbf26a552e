/*
 * Adds to SPEINFO each of two columns it lacks, using one transaction per column. It first looks
 * the name up in RDB$RELATION_FIELDS; when the column is absent, it announces it, runs ALTER TABLE
 * and commits. Additions and failures are counted in the returned Outcome.
 */
#include "archive_forms/SpeinfoLayoutCheck.h"

#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/UserInterface.h"

namespace brivalo::archive_forms {
namespace {

struct NewColumn {
    const char* name;
    const char* type;
};

} // namespace

SpeinfoLayoutCheck::Outcome SpeinfoLayoutCheck::run() {
    Outcome outcome;
    bool attempted = false;
    for (const NewColumn column : {NewColumn{"FTONC", "VARCHAR(1)"}, NewColumn{"IMPOSTA", "DECIMAL(15,2)"}}) {
        const QString name = column.name;
        firebird::Transaction transaction(m_archive);
        try {
            firebird::Statement find(transaction,
                                     "SELECT RDB$FIELD_NAME\nFROM RDB$RELATION_FIELDS\n"
                                     "WHERE (RDB$RELATION_NAME='SPEINFO')\nAND(RDB$FIELD_NAME=:CAMPO)");
            find.bind("CAMPO", name);
            // A found name means the column already exists, so nothing is written for it and the
            // loop moves on.
            if (find.scalar().isValid())
                continue;
        } catch (const firebird::Error& e) {
            // A failed lookup is only logged; the column is then treated as missing and the
            // addition is attempted.
            if (m_technicalLog)
                m_technicalLog->write("controllo tracciato SPEINFO", e.technical());
        }
        attempted = true;
        m_ui.warning("Verrà aggiunto il campo " + name + " alla tabella SPEINFO");
        try {
            m_archive.executeImmediate(transaction, "ALTER TABLE SPEINFO\nADD " + name + " " + column.type);
            transaction.commit();
            ++outcome.added;
        } catch (const firebird::Error& e) {
            if (m_technicalLog)
                m_technicalLog->write("aggiunta campo " + name + " a SPEINFO", e.technical());
            ++outcome.failed;
            m_ui.error("Errore interno durante l'aggiunta del campo " + name);
        }
    }
    // Nothing attempted gives "Nessun campo da aggiungere" and all additions succeeding gives
    // "Aggiunte effettuate". After any failure, only that failure's error message is shown.
    if (!attempted)
        m_ui.information("Nessun campo da aggiungere");
    else if (outcome.failed == 0)
        m_ui.information("Aggiunte effettuate");
    return outcome;
}

} // namespace brivalo::archive_forms
