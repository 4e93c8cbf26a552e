#pragma once
// The one error type of the database layer: the Firebird status (gdscode, SQLCODE)
// and the engine's text for the log, with an Italian text for the user.
//
// Besides the error codes the status can carry the operating system's error behind an
// I/O failure (the disk is full, the file is missing) and, for a row another transaction
// holds, that transaction's number; both are kept, so that callers can tell a full disk
// from a lost archive and name the holder of a lock.

#include <QString>
#include <stdexcept>
#include <vector>

namespace brivalo::firebird {

/// What the status says beyond its error codes.
struct StatusDetails {
    /// The operating system's error number behind an I/O failure (0 when none was given).
    long systemError = 0;
    /// Whether systemError is a Windows error code (a Windows server) rather than a POSIX errno.
    bool windowsSystemError = false;
    /// The transaction that holds the row of an update conflict (0 when not given).
    long long concurrentTransaction = 0;
};

class Error : public std::runtime_error {
public:
    Error(const QString& technical, long gdsCode, int sqlCode, std::vector<long> allCodes = {},
          StatusDetails details = {});

    /// The first Firebird error code of the status vector (0 when none).
    long gdsCode() const { return m_gdsCode; }
    /// The SQLCODE of the status (0 when none).
    int sqlCode() const { return m_sqlCode; }
    /// Whether the status holds this Firebird error code anywhere.
    bool hasCode(long gdsCode) const;
    const StatusDetails& details() const { return m_details; }
    /// The engine's text, for the log.
    QString technical() const { return QString::fromUtf8(what()); }
    /// Another transaction holds the row or the table (no-wait conflict, deadlock).
    bool isLockConflict() const;
    /// The database could not be reached or opened, or its file could no longer be read or written.
    bool isConnectionFailure() const;

    // ---- why a database could not be opened or written -------------------------------
    /// The server refused the user name or password.
    bool isLoginRefused() const;
    /// Another program holds the database file (the embedded engine in its default mode
    /// lets one process open a file at a time).
    bool isDatabaseInUse() const;
    /// The database file could not be opened because it is not there (as far as the
    /// status tells: an open failure with "no such file" or without a system error).
    bool isFileMissing() const;
    /// A read or write of the database file failed because the disk is full.
    bool isDiskFull() const;
    /// A read, write or creation of the database file failed (the disk, not the connection).
    bool isDiskError() const;
    /// The file or the server's configuration does not let us open the database.
    bool isAccessDenied() const;
    /// The file is not a Firebird database, or not one this engine can open.
    bool isNotADatabase() const;

    /// A short Italian text for the user that fits the kind of failure.
    QString userMessage() const;

private:
    long m_gdsCode;
    int m_sqlCode;
    std::vector<long> m_codes;
    StatusDetails m_details;
};

} // namespace brivalo::firebird
