#pragma once
// The one error type of the database layer: the Firebird status (gdscode, SQLCODE)
// and the engine's text for the log, with an Italian text for the user.

#include <QString>
#include <stdexcept>
#include <vector>

namespace brivalo::firebird {

class Error : public std::runtime_error {
public:
    Error(const QString& technical, long gdsCode, int sqlCode, std::vector<long> allCodes = {});

    /// The first Firebird error code of the status vector (0 when none).
    long gdsCode() const { return m_gdsCode; }
    /// The SQLCODE of the status (0 when none).
    int sqlCode() const { return m_sqlCode; }
    /// Whether the status holds this Firebird error code anywhere.
    bool hasCode(long gdsCode) const;
    /// The engine's text, for the log.
    QString technical() const { return QString::fromUtf8(what()); }
    /// Another transaction holds the row or the table (no-wait conflict, deadlock).
    bool isLockConflict() const;
    /// The database could not be reached or opened.
    bool isConnectionFailure() const;
    /// A short Italian text for the user that fits the kind of failure.
    QString userMessage() const;

private:
    long m_gdsCode;
    int m_sqlCode;
    std::vector<long> m_codes;
};

} // namespace brivalo::firebird
