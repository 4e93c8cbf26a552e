#pragma once
// The one error type of the Paradox layer: what went wrong (kind), an Italian text
// for the user that names the table, and the technical cause for the log.

#include <QString>
#include <stdexcept>

namespace brivalo::paradox {

class ParadoxError : public std::runtime_error {
public:
    enum class Kind {
        Missing,        ///< the table's .DB file does not exist in the folder
        Damaged,        ///< a file of the table is damaged, truncated, encrypted or of an unknown form
        Locked,         ///< the host holds the table: it is never written
        WriteFailed,    ///< a table could not be created or changed (disk, rename, unsupported index)
        InvalidRequest, ///< the caller asked for something the table cannot give (unknown field, bad value)
    };

    ParadoxError(Kind kind, const QString& table, const QString& userMessage, const QString& detail);

    /// "La tabella PNOTA.DB è danneggiata o non leggibile"; the detail names the file and the cause.
    static ParadoxError damaged(const QString& table, const QString& detail);
    static ParadoxError missing(const QString& table, const QString& folder);
    static ParadoxError locked(const QString& table, const QString& detail);
    static ParadoxError writeFailed(const QString& table, const QString& detail);
    static ParadoxError invalidRequest(const QString& table, const QString& userMessage,
                                       const QString& detail = {});

    Kind kind() const { return m_kind; }
    /// The table's file name as the caller gave it ("PNOTA.DB").
    const QString& table() const { return m_table; }
    /// The Italian text for the message box.
    const QString& userMessage() const { return m_userMessage; }
    /// The technical cause for the log (file, offset, expected and found values).
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_table;
    QString m_userMessage;
    QString m_detail;
};

} // namespace brivalo::paradox
