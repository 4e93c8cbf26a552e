/*
 * Runs one grid print job. The constructor fixes the definition's file name from the given time,
 * and reportPath picks its folder from the request's BinDir or the host folder. Stampa writes the
 * definition, passes the library a parameter block naming that path, then deletes the file. The
 * destructor deletes it again if it is still there. A write failure or any library outcome other
 * than Printed goes to the technical log when one is set. A write failure, NotAvailable or Failed
 * is also told to the user.
 */
#include "grid/TKVRGridStampa.h"

#include "environment/TechnicalLog.h"
#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/print/ParameterBlock.h"
#include "platform/print/PrintLibrary.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brivalo::grid {
namespace {

constexpr const char* kReportFolder = "report";

/// The report folder of BinDir: an existing one whatever its case ("Report", as the host
/// installs it on a file system that tells cases apart), else "report".
QString reportFolderName(const QString& nativeBinDir) {
    // Only the directories directly under BinDir are compared, ignoring case, and the first match
    // is returned as spelled on disk. When there is none, or BinDir does not exist and the list is
    // empty, the lower-case name is used and writeDefinition creates that folder.
    const QStringList existing = QDir(nativeBinDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : existing)
        if (name.compare(kReportFolder, Qt::CaseInsensitive) == 0)
            return name;
    return kReportFolder;
}

} // namespace

// The name is fixed once here, so writing, printing and deleting all use the same file. The time
// down to milliseconds keeps jobs started in different milliseconds apart.
TKVRGridStampa::TKVRGridStampa(GridPrintRequest request, print::PrintLibrary& library, ui::UserInterface& ui,
                               QString hostFolder, QDateTime now)
    : m_request(std::move(request)), m_library(library), m_ui(ui), m_hostFolder(std::move(hostFolder)),
      m_fileName("StKVRGrid_" + now.toString("yyyyMMddHHmmsszzz") + ".LST") {}

TKVRGridStampa::~TKVRGridStampa() {
    removeDefinition();
}

QString TKVRGridStampa::reportPath() const {
    // Without BinDir the definition sits directly in the host folder, with no report subfolder.
    if (m_request.binDir.isEmpty())
        return text::withTrailingBackslash(m_hostFolder) + m_fileName;
    const QString binDir = text::withTrailingBackslash(m_request.binDir);
    // The folder is looked up on the native form of BinDir, but the returned path stays in host
    // form with backslashes. Code that touches the disk converts it through nativeReportPath.
    return binDir + reportFolderName(text::nativePath(binDir)) + "\\" + m_fileName;
}

QString TKVRGridStampa::nativeReportPath() const {
    return text::nativePath(reportPath());
}

QString TKVRGridStampa::parameterBlock(Mode mode) const {
    print::ParameterBlock block;
    block.sql = m_request.sql;
    // The library gets the host-form path of the same file that writeDefinition wrote under its
    // native form.
    block.reportPath = reportPath();
    block.title = title();
    block.mode =
        mode == Mode::Preview ? print::ParameterBlock::Mode::Preview : print::ParameterBlock::Mode::Designer;
    block.sqlParameters = m_request.parameters;
    return block.toText();
}

void TKVRGridStampa::writeDefinition() {
    const QFileInfo target(nativeReportPath());
    QDir().mkpath(target.absolutePath()); // the report folder of a new installation
    files::OutputFile file(target.absolutePath(), target.fileName());
    // Only the columns chosen by chooseColumns with the dialog's current options go into the
    // definition.
    file.write(gridReportDefinition(printedColumns(), m_options).serialize());
    file.commit();
}

void TKVRGridStampa::removeDefinition() {
    const QString path = nativeReportPath();
    // The existence check makes the destructor do nothing after Stampa has already removed the
    // file, or when no file was ever written.
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void TKVRGridStampa::Stampa(Mode mode) {
    try {
        writeDefinition();
    } catch (const files::FileError& e) {
        if (m_log)
            m_log->write("stampa griglia " + m_request.tableName, e.detail());
        m_ui.error(e.userMessage());
        return;
    }
    const print::PrintResult result = m_library.printParameterBlock(m_request.user, parameterBlock(mode));
    // The definition is removed as soon as the library returns, whatever the outcome.
    removeDefinition();
    if (result.outcome != print::PrintOutcome::Printed && m_log)
        m_log->write("stampa griglia " + m_request.tableName, result.technical);
    // Printed and other outcomes tell the user nothing; NotAvailable is a warning, and Failed is
    // an error prefixed by kLibraryError.
    if (result.outcome == print::PrintOutcome::NotAvailable)
        m_ui.warning(result.message);
    else if (result.outcome == print::PrintOutcome::Failed)
        m_ui.error(QString(kLibraryError) + "\n" + result.message);
}

} // namespace brivalo::grid
