#pragma once
// "&Esporta" after the export dialog: the request checked (a plain file name, an existing
// folder, an existing file replaced only when the user agrees), the file written by its
// writer (text, or a real .xlsx workbook for every spreadsheet type), or the result written
// to a new table of the archive, each with its messages; then, for "Apri Excel", the
// spreadsheet program opened on the file.

#include "query_tool/TextExport.h"

#include <QString>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Attachment;
}
namespace brivalo::ui {
class ProgressSink;
class UserInterface;
} // namespace brivalo::ui

namespace brivalo::query_tool {

class QueryResult;
class ViewCodes;

/// The export types of the dialog, with the codes the tool keeps ("Testo", "IB", ...).
enum class ExportType { Text, Table, Excel, ExcelX, ExcelL, ExcelLText };
QString exportTypeCode(ExportType type);
bool isSpreadsheet(ExportType type);

struct ExportRequest {
    QString folder;   ///< host form, ending with a backslash (not used for a table)
    QString fileName; ///< or the table's name
    ExportType type = ExportType::Text;
    TextExportOptions text;
    bool openAfterwards = false; ///< "Apri Excel"
    QString spreadsheetProgram;  ///< "Programma riferimento Excel"
};

/// How the program is started on the exported file; the real one starts it detached.
using ProgramLauncher = std::function<bool(const QString& program, const QString& file)>;

class ExportAction {
public:
    ExportAction(firebird::Attachment& archive, QueryResult& result, const ViewCodes& codes,
                 ui::UserInterface& ui, const environment::TechnicalLog* log = nullptr);

    void setSheetName(const QString& name) { m_sheetName = name; }
    void setProgramLauncher(ProgramLauncher launcher) { m_launcher = std::move(launcher); }

    /// A name without folders or a drive.
    static bool isPlainFileName(const QString& name);
    /// The name a spreadsheet type writes: its extension made ".xlsx".
    static QString spreadsheetName(const QString& name);

    /// Runs the export; true when something was written.
    bool run(const ExportRequest& request, ui::ProgressSink& progress);
    /// The path of the last file written (native form).
    const QString& writtenPath() const { return m_writtenPath; }

private:
    bool writeFile(const ExportRequest& request, const QString& fileName, ui::ProgressSink& progress);
    void openProgram(const ExportRequest& request);

    firebird::Attachment& m_archive;
    QueryResult& m_result;
    const ViewCodes& m_codes;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_log;
    QString m_sheetName;
    ProgramLauncher m_launcher;
    QString m_writtenPath;
};

} // namespace brivalo::query_tool
