/*
 * Carries out an export request on a QueryResult. The Table type goes straight to TableExport.
 * Every other type is checked (file name, folder, replacing an existing file), written by
 * XlsxExport or TextExport, and then either announced or opened in the spreadsheet program. File
 * and server errors from the writers are caught in writeFile, logged when a technical log is set,
 * and shown; run returns false on any refusal or failure. m_writtenPath is cleared at each run and
 * set only after a successful write, before openProgram reads it.
 */
#include "query_tool/ExportAction.h"

#include "environment/TechnicalLog.h"
#include "platform/files/FileError.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/ServerErrorText.h"
#include "query_tool/TableExport.h"
#include "query_tool/XlsxExport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace brivalo::query_tool {

// A value not listed gives an empty code.
QString exportTypeCode(ExportType type) {
    switch (type) {
    case ExportType::Text:
        return "Testo";
    case ExportType::Table:
        return "IB";
    case ExportType::Excel:
        return "Excel";
    case ExportType::ExcelX:
        return "ExcelX";
    case ExportType::ExcelL:
        return "ExcelL";
    case ExportType::ExcelLText:
        return "ExcelLTesto";
    }
    return {};
}

bool isSpreadsheet(ExportType type) {
    // Every type other than Text and Table counts as a spreadsheet, so all four Excel types write
    // .xlsx.
    return type != ExportType::Text && type != ExportType::Table;
}

ExportAction::ExportAction(firebird::Attachment& archive, QueryResult& result, const ViewCodes& codes,
                           ui::UserInterface& ui, const environment::TechnicalLog* log)
    : m_archive(archive), m_result(result), m_codes(codes), m_ui(ui), m_log(log),
      m_launcher([](const QString& program, const QString& file) {
          return QProcess::startDetached(program, {file});
      }) {}

bool ExportAction::isPlainFileName(const QString& name) {
    // Blank names, "." and "..", and any slash, backslash, colon or control character below 0x20
    // are refused, so the name cannot leave the chosen folder or name a drive.
    if (name.trimmed().isEmpty() || name == "." || name == "..")
        return false;
    for (QChar c : name)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
            return false;
    return true;
}

QString ExportAction::spreadsheetName(const QString& name) {
    const QFileInfo info(name);
    // QFileInfo::suffix takes the part after the last point: "dati.xls" gives "dati.xlsx",
    // "a.b.csv" gives "a.b.xlsx", and "dati" gives "dati.xlsx".
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    return base + ".xlsx";
}

bool ExportAction::run(const ExportRequest& request, ui::ProgressSink& progress) {
    m_writtenPath.clear();
    // A table export returns before any file checks and leaves writtenPath empty.
    if (request.type == ExportType::Table)
        return TableExport(m_archive, m_result, m_ui, m_log).run(request.fileName);

    const QString fileName = isSpreadsheet(request.type) ? spreadsheetName(request.fileName.trimmed())
                                                         : request.fileName.trimmed();
    // The check is made on the name as typed, not on its .xlsx form.
    if (!isPlainFileName(request.fileName.trimmed())) {
        m_ui.warning(texts::kFileNameInvalid);
        return false;
    }
    const QString folder = QDir::cleanPath(text::nativePath(request.folder));
    // A blank folder is refused explicitly; any other folder must exist as a directory.
    if (request.folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        m_ui.warning(QString(texts::kFolderMissing).arg(request.folder));
        return false;
    }
    const QString path = folder + "/" + fileName;
    // If the user declines to replace the file, run returns false with no further message.
    if (QFileInfo::exists(path) && !m_ui.confirm(QString(texts::kFileExists).arg(fileName)))
        return false;
    if (!writeFile(request, fileName, progress))
        return false;
    m_writtenPath = path;
    // The user gets either the completion message or the opened program, never both.
    if (!request.openAfterwards)
        m_ui.information(isSpreadsheet(request.type) ? texts::kExcelExportDone : texts::kTextExportDone);
    else
        openProgram(request);
    return true;
}

bool ExportAction::writeFile(const ExportRequest& request, const QString& fileName,
                             ui::ProgressSink& progress) {
    QString problem;
    QString technical;
    // Only FileError and firebird::Error are caught here; any other exception passes to the
    // caller.
    try {
        if (isSpreadsheet(request.type))
            XlsxExport(m_result, m_sheetName, request.type == ExportType::ExcelLText)
                .write(request.folder, fileName, progress);
        else
            TextExport(m_result, m_codes, request.text).write(request.folder, fileName, progress);
        return true;
    } catch (const files::FileError& e) {
        problem = e.userMessage();
        technical = e.detail();
    } catch (const firebird::Error& e) {
        problem = italianServerError(e);
        technical = e.technical();
    }
    if (m_log)
        m_log->write("query: esportazione su " + fileName, technical);
    // The spreadsheet message puts the problem after two carriage returns; the text message is
    // built from the file name and the problem.
    if (isSpreadsheet(request.type))
        m_ui.error(QString(texts::kExcelExportFailed) + "\r\r" + problem);
    else
        m_ui.error(QString(texts::kFileWriteFailed).arg(fileName, problem));
    return false;
}

void ExportAction::openProgram(const ExportRequest& request) {
    if (request.spreadsheetProgram.trimmed().isEmpty()) {
        m_ui.error(texts::kExcelProgramNotSet);
        return;
    }
    // A launcher failure is only logged, and only when a log is set; run still returns true.
    if (!m_launcher(text::nativePath(request.spreadsheetProgram), m_writtenPath) && m_log)
        m_log->write("query: apertura del file esportato", request.spreadsheetProgram + " " + m_writtenPath);
}

} // namespace brivalo::query_tool
