/*
 * Exports a query result into a new archive table in steps that each report their own failure:
 * check the typed name, look for an existing table and drop it when allowed, create the table from
 * the result's column names and types, then copy the rows with one bound INSERT per row.
 * isValidTableName and uniqueNames are static and can be called alone; run uses both. When the
 * insert fails, keepScript saves the statement and the result's written text, and scriptPath
 * reports where.
 */
#include "query_tool/TableExport.h"

#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ServerErrorText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace brivalo::query_tool {
namespace {

QString quoted(const QString& name) {
    return "\"" + name + "\"";
}

} // namespace

TableExport::TableExport(firebird::Attachment& archive, QueryResult& result, ui::UserInterface& ui,
                         const environment::TechnicalLog* log)
    : m_archive(archive), m_result(result), m_ui(ui), m_log(log) {}

bool TableExport::isValidTableName(const QString& name) {
    // Accepts 1 to 31 characters, an upper-case letter first, then upper-case letters, digits or
    // "_": "TMP_ORDINI" passes, "2TMP" and "TMP-1" fail. run upper-cases the typed name before
    // checking.
    static const QRegularExpression plain("^[A-Z][A-Z0-9_]{0,30}$");
    return plain.match(name).hasMatch();
}

QStringList TableExport::uniqueNames(const QStringList& names) {
    QStringList unique;
    for (const QString& original : names) {
        QString base = original.trimmed().toUpper();
        // E.g. "Codice", "codice", "1 anno" give "CODICE", "CODICE_2", "C1_ANNO": other characters
        // become "_", and a name not starting with a letter gets "C" in front (an empty one
        // becomes "C").
        base.replace(QRegularExpression("[^A-Z0-9_$]"), "_");
        if (base.isEmpty() || !base.at(0).isLetter())
            base = "C" + base;
        base = base.left(31);
        QString name = base;
        // A taken name gets "_2", "_3" and so on, with the base cut so the total stays at 31: a
        // 31-character base keeps 29 characters before "_2".
        for (int n = 2; unique.contains(name); ++n) {
            const QString suffix = "_" + QString::number(n);
            name = base.left(31 - int(suffix.size())) + suffix;
        }
        unique << name;
    }
    return unique;
}

bool TableExport::tableExists(const QString& name) {
    // A read-only, read-committed transaction is enough to look the name up in the system table.
    firebird::Transaction tr(m_archive,
                             firebird::TransactionParameters::fromNames(
                                 {"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_read"}));
    firebird::Statement st(tr, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
    st.bind(0, name);
    const bool exists = st.scalar().toLongLong() > 0;
    tr.commit();
    return exists;
}

void TableExport::keepScript(const QString& text) {
    QTemporaryDir folder(QDir::tempPath() + "/brivalo-query-XXXXXX");
    if (!folder.isValid())
        return;
    // The folder must survive this object so that the path written to the log still leads to the
    // script.
    folder.setAutoRemove(false);
    QFile file(folder.filePath("queryib.sql"));
    // The path is recorded only when the whole text was written.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size())
        m_scriptPath = file.fileName();
}

bool TableExport::run(const QString& typedName) {
    const QString name = typedName.trimmed().toUpper();
    if (!isValidTableName(name)) {
        m_ui.warning(texts::kTableNameInvalid);
        return false;
    }
    const auto writeParameters = firebird::TransactionParameters::concurrencyNoWait();
    try {
        if (tableExists(name)) {
            // An existing table is replaced only when its name begins with "TMP" and the user
            // confirms; any other name stops the export with a warning.
            if (!name.startsWith("TMP")) {
                m_ui.warning(texts::kTableExists);
                return false;
            }
            if (!m_ui.confirm(texts::kTableOverwrite))
                return false;
            // Its own catch reports a failed drop as such; the outer catch covers the existence
            // check.
            try {
                firebird::Transaction drop(m_archive, writeParameters);
                m_archive.executeImmediate(drop, "DROP TABLE " + quoted(name));
                drop.commit();
            } catch (const firebird::Error& e) {
                if (m_log)
                    m_log->write("query: eliminazione tabella " + name, e.technical());
                m_ui.error(texts::kDropFailed + italianServerError(e));
                return false;
            }
        }
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("query: tabella " + name, e.technical());
        m_ui.error(texts::kOperationFailed + italianServerError(e));
        return false;
    }

    // The table, one column per result column.
    QStringList names;
    for (int c = 0; c < m_result.columnCount(); ++c)
        names << m_result.columnName(c);
    // The unique names serve both CREATE TABLE and the INSERT, so table column c is result column
    // c and bound value c fills it.
    names = uniqueNames(names);
    QStringList definitions;
    for (int c = 0; c < names.size(); ++c)
        definitions << quoted(names[c]) + " " + m_result.columnType(c).sqlType();
    const QString create = "CREATE TABLE " + quoted(name) + " (" + definitions.join(", ") + ")";
    try {
        firebird::Transaction ddl(m_archive, writeParameters);
        m_archive.executeImmediate(ddl, create);
        ddl.commit();
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("query: creazione tabella " + name, e.technical() + "\n" + create);
        m_ui.error(texts::kOperationFailed + italianServerError(e));
        return false;
    }

    // The rows, read where nothing can be written and written with bound values.
    QStringList quotedNames;
    QStringList markers;
    for (const QString& n : names) {
        quotedNames << quoted(n);
        markers << "?";
    }
    const QString insert = "INSERT INTO " + quoted(name) + " (" + quotedNames.join(", ") + ") VALUES (" +
                           markers.join(", ") + ")";
    try {
        firebird::Transaction tr(m_archive, writeParameters);
        firebird::Statement statement(tr, insert);
        std::unique_ptr<firebird::Statement> cursor = m_result.openCursor();
        while (cursor->next()) {
            for (int c = 0; c < cursor->columnCount(); ++c)
                statement.bind(c, cursor->value(c));
            statement.execute();
        }
        tr.commit();
    } catch (const firebird::Error& e) {
        // The statement and the result's written text go to a kept script whose path joins the log
        // entry.
        keepScript(insert + ";\n\n" + m_result.writtenText() + "\n");
        if (m_log)
            m_log->write("query: esportazione su tabella " + name,
                         e.technical() + (m_scriptPath.isEmpty() ? QString() : "\nscript: " + m_scriptPath));
        // The half-made table is dropped; if that drop fails too it is only logged, and the user
        // still sees the insert error.
        try {
            firebird::Transaction drop(m_archive, writeParameters);
            m_archive.executeImmediate(drop, "DROP TABLE " + quoted(name));
            drop.commit();
        } catch (const firebird::Error& dropError) {
            if (m_log)
                m_log->write("query: eliminazione tabella incompleta " + name, dropError.technical());
        }
        m_ui.error(QString(texts::kInsertFailed) + ":\r" + italianServerError(e));
        return false;
    }
    m_ui.information(texts::kTableExportDone);
    return true;
}

} // namespace brivalo::query_tool
