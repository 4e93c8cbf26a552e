#pragma once
// The one error type of the file writers: what went wrong (kind), an Italian text for the
// user that names the file (and the field, when a value is at fault), and the technical
// cause for the log. Whatever the kind, the file under its final name is left as it was.

#include <QString>
#include <stdexcept>

namespace brivalo::files {

class FileError : public std::runtime_error {
public:
    enum class Kind {
        CannotCreate,    ///< the file could not be created in its folder (missing folder, rights, bad name)
        WriteFailed,     ///< writing, closing or renaming into place failed (disk full, file in use)
        ValueDoesNotFit, ///< a value is wider than its field and the field may not be cut
        InvalidValue,    ///< a value of the wrong kind (a date that is not a date, a separator in a field)
        InvalidLayout,   ///< a record layout that cannot describe a record (a programming error)
    };

    FileError(Kind kind, const QString& fileName, const QString& userMessage, const QString& detail);

    /// "Errore durante la creazione (o sovrascrittura) del file" + line break + the path in
    /// double quotes + two line breaks + the system's text.
    static FileError cannotCreate(const QString& path, const QString& systemText);
    static FileError writeFailed(const QString& fileName, const QString& detail);
    /// Names the field, its record, position and width, and the value.
    static FileError valueDoesNotFit(const QString& fileName, const QString& record, const QString& field,
                                     int position, int width, const QString& value);
    static FileError invalidValue(const QString& fileName, const QString& record, const QString& field,
                                  const QString& value, const QString& why);
    static FileError invalidLayout(const QString& record, const QString& detail);

    Kind kind() const { return m_kind; }
    /// The file's name as the caller gave it ("RSSMRA85T10A562S_ECF00.ecf").
    const QString& fileName() const { return m_fileName; }
    /// The Italian text for the message box.
    const QString& userMessage() const { return m_userMessage; }
    /// The technical cause for the log (paths, system error, offending value).
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_fileName;
    QString m_userMessage;
    QString m_detail;
};

} // namespace brivalo::files
