#pragma once
// The print job of a grid (TKVRGridStampa): the grid's identity, query and columns, and
// the options of the print dialog. Printing writes the report definition of the columns
// that fit ("StKVRGrid_" + time + ".LST" in the report folder of BinDir, or in the host
// folder without BinDir), hands the print library the parameter block (SQL, definition,
// title "Stampa " + table name, preview or designer), then deletes the definition. The
// job deletes its file when it goes, too.
//
// What the user is told: a definition that cannot be written, a print library that is
// missing or lacks its entry point (why printing is not available), and a failure inside
// the library ("Errore nell'accesso alla DLL VrCb:" and its cause).

#include "grid/GridEngine.h"
#include "grid/GridReportDefinition.h"

#include <QDateTime>
#include <QString>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::print {
class PrintLibrary;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::grid {

class TKVRGridStampa {
public:
    enum class Mode { Preview, Designer };
    static constexpr const char* kLibraryError = "Errore nell'accesso alla DLL VrCb:";

    /// The job of a grid's request. `hostFolder` (host form) holds the definition when the
    /// request has no BinDir; `now` names the file.
    TKVRGridStampa(GridPrintRequest request, print::PrintLibrary& library, ui::UserInterface& ui,
                   QString hostFolder, QDateTime now = QDateTime::currentDateTime());
    ~TKVRGridStampa();
    TKVRGridStampa(const TKVRGridStampa&) = delete;
    TKVRGridStampa& operator=(const TKVRGridStampa&) = delete;

    void setTechnicalLog(const environment::TechnicalLog* log) { m_log = log; }

    const GridPrintRequest& request() const { return m_request; }
    GridPrintOptions& options() { return m_options; }
    const GridPrintOptions& options() const { return m_options; }
    QString title() const { return "Stampa " + m_request.tableName; }

    /// "StKVRGrid_" + yyyymmddhhnnsszzz + ".LST".
    QString reportFileName() const { return m_fileName; }
    /// The full path of the definition, in host form (BinDir + "report\" + name).
    QString reportPath() const;
    /// The columns of the grid that the definition prints.
    std::vector<PrintedColumn> printedColumns() const { return chooseColumns(m_request.columns, m_options); }
    /// The block handed to the library.
    QString parameterBlock(Mode mode) const;

    /// Writes the definition (a temporary file renamed when complete). Throws files::FileError.
    void writeDefinition();
    /// Prints: definition, library, definition deleted. Every failure is told to the user.
    void Stampa(Mode mode);

private:
    QString nativeReportPath() const;
    void removeDefinition();

    GridPrintRequest m_request;
    print::PrintLibrary& m_library;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_log = nullptr;
    QString m_hostFolder;
    QString m_fileName;
    GridPrintOptions m_options;
};

} // namespace brivalo::grid
