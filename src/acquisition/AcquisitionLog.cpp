#include "acquisition/AcquisitionLog.h"

#include "platform/text/Cp1252.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFileInfo>

namespace brivalo::acquisition {

AcquisitionLog::AcquisitionLog(QString hostPath, ui::LogSink* display, std::function<void()> clearDisplay)
    : m_hostPath(std::move(hostPath)), m_display(display), m_clearDisplay(std::move(clearDisplay)) {}

AcquisitionLog::~AcquisitionLog() {
    close();
}

void AcquisitionLog::line(const QString& text) {
    if (m_display)
        m_display->line(text);
    if (m_hostPath.isEmpty())
        return;
    if (!ensureOpen()) {
        failed("apertura di " + m_file.fileName() + ": " + m_file.errorString());
        return;
    }
    const QByteArray bytes = text::toCp1252(text) + "\r\n";
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        failed("scrittura di " + m_file.fileName() + ": " + m_file.errorString());
}

void AcquisitionLog::restart() {
    if (m_clearDisplay)
        m_clearDisplay();
    close();
    m_failure.clear();
    if (m_hostPath.isEmpty())
        return;
    QFile previous(text::nativePath(m_hostPath));
    if (previous.exists() && !previous.remove()) // the new lines would follow the old ones
        failed("eliminazione di " + previous.fileName() + ": " + previous.errorString());
}

void AcquisitionLog::failed(const QString& cause) {
    if (m_failure.isEmpty())
        m_failure = cause;
}

void AcquisitionLog::close() {
    if (m_file.isOpen())
        m_file.close();
}

bool AcquisitionLog::ensureOpen() {
    if (m_file.isOpen())
        return true;
    const QString path = text::nativePath(m_hostPath);
    const QFileInfo info(path);
    const QDir folder = info.dir();
    if (!folder.exists())
        QDir().mkdir(folder.path()); // one level, as the host does
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace brivalo::acquisition
