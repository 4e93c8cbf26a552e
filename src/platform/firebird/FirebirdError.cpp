#include "platform/firebird/FirebirdError.h"

#include <algorithm>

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

} // namespace

Error::Error(const QString& technical, long gdsCode, int sqlCode, std::vector<long> allCodes)
    : std::runtime_error(technical.toStdString()), m_gdsCode(gdsCode), m_sqlCode(sqlCode),
      m_codes(std::move(allCodes)) {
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

QString Error::userMessage() const {
    if (isLockConflict())
        return "Attenzione: altri utenti stanno lavorando su questi dati. Riprovare in un secondo momento.";
    if (isConnectionFailure())
        return "Impossibile raggiungere l'archivio.";
    return "Errore del database.";
}

} // namespace brivalo::firebird
