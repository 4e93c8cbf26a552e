#include "archive_forms/CompanySettingsStore.h"

#include "archive_forms/CompanySettingKeys.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/SqlConventions.h"

#include <memory>

namespace brivalo::archive_forms {
namespace {

using firebird::Statement;

// The statements of one column (TESTO or MEMO), prepared once per save.
struct ColumnStatements {
    ColumnStatements(firebird::Transaction& tr, const QString& column)
        : exists(tr, "SELECT COUNT(*) FROM TABX\nWHERE (NOME=:NOME)"),
          update(tr, "UPDATE TABX SET " + column + "=:VALORE\nWHERE (NOME=:NOME)"),
          insert(tr, "INSERT INTO TABX (CODICE,NOME," + column +
                         ",UTENTE) VALUES(\nGEN_ID(CODICETABXCOUNTER,1),\n:NOME,\n:VALORE,\nNULL)") {}

    void write(const QString& name, const QString& value) {
        const QString stored = text::replaceApostrophes(value);
        exists.bind("NOME", name);
        if (exists.scalar().toLongLong() > 0) {
            update.bind("VALORE", stored); // an empty value stays an empty text
            update.bind("NOME", name);
            update.execute();
        } else {
            insert.bind("NOME", name);
            insert.bind("VALORE", stored.isEmpty() ? QVariant() : QVariant(stored));
            insert.execute();
        }
    }

    Statement exists, update, insert;
};

} // namespace

QMap<QString, QString> CompanySettingsStore::read() {
    m_transaction.restart();
    Statement text(m_transaction, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    Statement memo(m_transaction, "SELECT MEMO FROM TABX\nWHERE (NOME=:NOME)");
    QMap<QString, QString> values;
    for (const CompanySettingKey& key : companySettingKeys()) {
        Statement& query = key.isMemo() ? memo : text;
        query.bind("NOME", key.key);
        values.insert(key.key, text::valueToText(query.scalar()));
    }
    return values;
}

CompanySettingsStore::SaveResult CompanySettingsStore::write(const QMap<QString, QString>& values) {
    SaveResult result;
    try {
        m_transaction.restart();
        ColumnStatements text(m_transaction, "TESTO");
        ColumnStatements memo(m_transaction, "MEMO");
        for (const CompanySettingKey& key : companySettingKeys()) {
            if (!values.contains(key.key))
                continue;
            result.failedKey = key.key;
            (key.isMemo() ? memo : text).write(key.key, values.value(key.key));
        }
        result.failedKey.clear();
        m_transaction.commit();
        result.saved = true;
    } catch (const firebird::Error& e) {
        result.userMessage = e.userMessage();
        result.technical = e.technical();
        try {
            if (m_transaction.isActive())
                m_transaction.rollback();
        } catch (const firebird::Error&) {
        }
    }
    return result;
}

} // namespace brivalo::archive_forms
