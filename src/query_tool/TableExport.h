#pragma once
// The export of a result to a new table of the archive ("Tabella Interbase"). The name is
// checked (1 to 31 letters, digits or "_", starting with a letter; upper case) and written
// between double quotes; a table of that name is replaced only when the name begins with
// "TMP" and the user agrees. The table gets one column per result column (the names made
// unique), and the rows are read on the tool's read-only transaction and written with a
// bound INSERT on a transaction of their own: the user's conditions never run where they
// could write. A failure while filling the table drops the half-made table and keeps the
// statements in a temporary folder for the log.

#include <QString>
#include <QStringList>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Attachment;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class QueryResult;

class TableExport {
public:
    TableExport(firebird::Attachment& archive, QueryResult& result, ui::UserInterface& ui,
                const environment::TechnicalLog* log = nullptr);

    /// Whether a name can be a table of the archive.
    static bool isValidTableName(const QString& name);
    /// The column names of the new table: the result's names, made unique ("CODICE", "CODICE_2").
    static QStringList uniqueNames(const QStringList& names);

    /// Runs the export with the messages of each step; true when the table was written.
    bool run(const QString& typedName);
    /// Where the statements of the last failed insert were kept (empty when none).
    const QString& scriptPath() const { return m_scriptPath; }

private:
    bool tableExists(const QString& name);
    void keepScript(const QString& text);

    firebird::Attachment& m_archive;
    QueryResult& m_result;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_log;
    QString m_scriptPath;
};

} // namespace brivalo::query_tool
