#pragma once
// The library's technical log: the causes behind the messages the user sees, one
// timestamped line each, appended to "Log\Brivalo.log" under the host folder.

#include <QString>

namespace brivalo::environment {

class TechnicalLog {
public:
    explicit TechnicalLog(QString hostFolder) : m_hostFolder(std::move(hostFolder)) {}
    /// Appends a line; failures to write are ignored (the log must never stop the work).
    void write(const QString& context, const QString& cause) const;
    QString path() const;

private:
    QString m_hostFolder;
};

} // namespace brivalo::environment
