#pragma once
// Windows-style INI files (dati.ini, quandor.ini): sections and keys compared
// without regard to case, Windows-1252 text, CR LF line ends. Unknown lines,
// comments and the order of everything are kept when a value is written.

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::ini {

class IniFile {
public:
    /// Loads the file at a native path; a missing or unreadable file reads as empty.
    explicit IniFile(QString nativePath);

    const QString& path() const { return m_path; }
    bool exists() const { return m_existed; }

    /// The trimmed value, or the default when the section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    /// Sets a value in memory, adding the section or key when missing.
    void writeString(const QString& section, const QString& key, const QString& value);
    /// Writes the file (to a temporary name, then renamed). False when it cannot be written.
    bool save() const;

private:
    struct Line {
        QString text;    // the line as read or composed
        QString section; // section it belongs to (empty before the first header)
        QString key;     // key when it is a key=value line
        bool header = false;
    };
    int findKey(const QString& section, const QString& key) const;

    QString m_path;
    bool m_existed = false;
    std::vector<Line> m_lines;
};

} // namespace brivalo::ini
