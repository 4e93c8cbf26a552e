#include "platform/firebird/FirebirdError.h"

#include <algorithm>
#include <cerrno>

namespace brivalo::firebird {
namespace {

constexpr long kLockConflict = 335544345;   // lock conflict on no wait transaction
constexpr long kUpdateConflict = 335544451; // update conflicts with concurrent update
constexpr long kDeadlock = 335544336;       // deadlock
constexpr long kLockTimeout = 335544878;    // concurrent transaction number
constexpr long kIoError = 335544344;        // I/O error during file operation
constexpr long kUnavailable = 335544375;    // unavailable database
constexpr long kNetworkError = 335544721;   // unable to complete network request
constexpr long kLoginFailed = 335544472;    // user name and password are not defined
constexpr long kBadDbFormat = 335544323;    // file is not a valid database
constexpr long kNoPermission = 335544352;   // no permission for access to the database
constexpr long kAccessDenied = 335544831;   // access to the database denied by the server's configuration
constexpr long kAlreadyOpened = 335545107;  // database already opened with an incompatible engine instance
constexpr long kBadOdsVersion = 335544379;  // unsupported on-disk structure
constexpr long kIoCreate = 335544733;       // error while trying to create file
constexpr long kIoOpen = 335544734;         // error while trying to open file
constexpr long kIoRead = 335544736;         // error while trying to read from file
constexpr long kIoWrite = 335544737;        // error while trying to write to file

// Windows system error codes a Windows server reports.
constexpr long kWinFileNotFound = 2, kWinPathNotFound = 3, kWinAccessDenied = 5, kWinHandleDiskFull = 39,
               kWinDiskFull = 112;

} // namespace

Error::Error(const QString& technical, long gdsCode, int sqlCode, std::vector<long> allCodes,
             StatusDetails details)
    : std::runtime_error(technical.toStdString()), m_gdsCode(gdsCode), m_sqlCode(sqlCode),
      m_codes(std::move(allCodes)), m_details(details) {
    if (m_codes.empty() && gdsCode != 0)
        m_codes.push_back(gdsCode);
}

bool Error::hasCode(long gdsCode) const {
    return std::find(m_codes.begin(), m_codes.end(), gdsCode) != m_codes.end();
}

bool Error::isLockConflict() const {
    return hasCode(kLockConflict) || hasCode(kUpdateConflict) || hasCode(kDeadlock) ||
           hasCode(kLockTimeout) || m_sqlCode == -913;
}

bool Error::isConnectionFailure() const {
    return m_gdsCode == kIoError || m_gdsCode == kUnavailable || m_gdsCode == kNetworkError ||
           m_gdsCode == kLoginFailed || m_gdsCode == kBadDbFormat || m_sqlCode == -902;
}

bool Error::isLoginRefused() const {
    return hasCode(kLoginFailed);
}

bool Error::isDatabaseInUse() const {
    return hasCode(kAlreadyOpened);
}

bool Error::isFileMissing() const {
    if (!hasCode(kIoOpen) || isDatabaseInUse())
        return false;
    const long code = m_details.systemError;
    if (code != 0)
        return m_details.windowsSystemError ? code == kWinFileNotFound || code == kWinPathNotFound
                                            : code == ENOENT;
    // A server sends the system's text rather than its number: only a refusal is not a missing file.
    const QString text = technical();
    return !text.contains("Permission denied", Qt::CaseInsensitive) &&
           !text.contains("Access is denied", Qt::CaseInsensitive);
}

bool Error::isDiskFull() const {
    const long code = m_details.systemError;
    if (code != 0 &&
        (m_details.windowsSystemError ? code == kWinDiskFull || code == kWinHandleDiskFull : code == ENOSPC))
        return true;
    const QString text = technical();
    return hasCode(kIoError) && (text.contains("No space left on device", Qt::CaseInsensitive) ||
                                 text.contains("not enough space on the disk", Qt::CaseInsensitive));
}

bool Error::isDiskError() const {
    return isDiskFull() || hasCode(kIoRead) || hasCode(kIoWrite) || hasCode(kIoCreate);
}

bool Error::isAccessDenied() const {
    if (hasCode(kNoPermission) || hasCode(kAccessDenied))
        return true;
    const long code = m_details.systemError;
    return hasCode(kIoError) && code != 0 &&
           (m_details.windowsSystemError ? code == kWinAccessDenied : code == EACCES || code == EPERM);
}

bool Error::isNotADatabase() const {
    return hasCode(kBadDbFormat) || hasCode(kBadOdsVersion);
}

QString Error::userMessage() const {
    if (isLockConflict())
        return "Attenzione: altri utenti stanno lavorando su questi dati. Riprovare in un secondo momento.";
    if (isDiskFull())
        return "Spazio esaurito sul disco dell'archivio: liberare spazio e ripetere l'operazione.";
    if (isLoginRefused())
        return "Accesso all'archivio rifiutato: nome utente o password non validi.";
    if (isDatabaseInUse())
        return "L'archivio è aperto in un altro programma.";
    if (isDiskError())
        return "Errore di lettura o scrittura sul disco dell'archivio.";
    if (isConnectionFailure())
        return "Impossibile raggiungere l'archivio.";
    return "Errore del database.";
}

} // namespace brivalo::firebird
