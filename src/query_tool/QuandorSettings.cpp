/*
 * Reads and writes the tool's settings in one section of an INI file, the section named by the
 * company, and saves the file after every write.
 */
#include "query_tool/QuandorSettings.h"

#include "platform/text/HostPath.h"

#include <QDir>
#include <QFileInfo>

namespace brivalo::query_tool {

QString QuandorSettings::locate(const QString& hostFolder) {
    // The file is located once, in the constructor, so an ini_log_err folder created later is only
    // used by a new object.
    const QString folder = QDir::cleanPath(text::nativePath(text::withTrailingBackslash(hostFolder)));
    const QString logFolder = folder + "/ini_log_err";
    return (QFileInfo(logFolder).isDir() ? logFolder : folder) + "/" + kFileName;
}

QuandorSettings::QuandorSettings(const QString& hostFolder, QString company)
    : m_file(locate(hostFolder)), m_company(std::move(company)) {}

QString QuandorSettings::value(const QString& key, const QString& defaultValue) const {
    return m_file.readString(m_company, key, defaultValue);
}

// Each write saves the whole file and reports whether the save succeeded.
bool QuandorSettings::setValue(const QString& key, const QString& value) {
    m_file.writeString(m_company, key, value);
    return m_file.save();
}

} // namespace brivalo::query_tool
