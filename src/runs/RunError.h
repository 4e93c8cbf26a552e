#pragma once
// A failure that stops a run: an Italian text for the user and the technical cause for
// the technical log. StopRun adds whether the transaction may still hold part of a unit.

#include <QString>
#include <stdexcept>

namespace brivalo::runs {

class RunError : public std::runtime_error {
public:
    RunError(const QString& userMessage, const QString& technical)
        : std::runtime_error(technical.toStdString()), m_userMessage(userMessage), m_technical(technical) {}

    const QString& userMessage() const { return m_userMessage; }
    const QString& technical() const { return m_technical; }

private:
    QString m_userMessage;
    QString m_technical;
};

/// Thrown to stop a run from inside a unit (a lock held by another user, a lost
/// connection): when `unitOpen`, the transaction may still hold part of a unit and
/// nothing pending may be committed.
class StopRun : public RunError {
public:
    StopRun(const QString& userMessage, const QString& technical, bool unitOpen = false)
        : RunError(userMessage, technical), m_unitOpen(unitOpen) {}
    bool unitOpen() const { return m_unitOpen; }

private:
    bool m_unitOpen;
};

} // namespace brivalo::runs
