#pragma once
// The query tool's settings file, "quandor.ini": in the folder "ini_log_err" of the host's
// program folder when that folder exists, otherwise in the host's program folder itself
// (where the host keeps its Windows folder's copy). Values live in the section named by the
// company. The tool reads the fallbacks of BinDir ("Directory bin") and of the archive path
// ("Directory di lavoro") there, and keeps its export settings there.

#include "platform/ini/IniFile.h"

#include <QString>

namespace brivalo::query_tool {

class QuandorSettings {
public:
    static constexpr const char* kFileName = "quandor.ini";
    static constexpr const char* kBinDir = "Directory bin";
    static constexpr const char* kWorkFolder = "Directory di lavoro";
    static constexpr const char* kExportFolder = "Directory export Query";
    static constexpr const char* kTemporaryFolder = "Directory tabelle temporanee";
    static constexpr const char* kLongText = "StampaMemoEstesi";
    static constexpr const char* kLongTextTag = "StampaMemoEstesiTag";
    static constexpr const char* kSpreadsheetProgram = "Programma riferimento Excel";
    static constexpr const char* kSpreadsheetTemplate = "Excel Preimpostato";

    /// hostFolder in host form.
    QuandorSettings(const QString& hostFolder, QString company);

    /// The file's path, native form.
    static QString locate(const QString& hostFolder);
    const QString& path() const { return m_file.path(); }

    QString value(const QString& key, const QString& defaultValue = {}) const;
    /// Writes one value and saves the file; false when it cannot be saved.
    bool setValue(const QString& key, const QString& value);

private:
    ini::IniFile m_file;
    QString m_company;
};

} // namespace brivalo::query_tool
