#pragma once
// A failure that stops an acquisition run: an Italian text for the user and the
// technical cause for the technical log.

#include <QString>
#include <stdexcept>

namespace brivalo::acquisition {

class AcquisitionError : public std::runtime_error {
public:
    AcquisitionError(const QString& userMessage, const QString& technical)
        : std::runtime_error(technical.toStdString()), m_userMessage(userMessage), m_technical(technical) {}

    const QString& userMessage() const { return m_userMessage; }
    const QString& technical() const { return m_technical; }

private:
    QString m_userMessage;
    QString m_technical;
};

} // namespace brivalo::acquisition
