#include "environment/TechnicalLog.h"

#include "platform/text/Cp1252.h"
#include "platform/text/HostPath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace brivalo::environment {

QString TechnicalLog::path() const {
    return m_hostFolder + "Log\\Brivalo.log";
}

void TechnicalLog::write(const QString& context, const QString& cause) const {
    if (m_hostFolder.isEmpty())
        return;
    QDir().mkpath(text::nativePath(m_hostFolder + "Log"));
    QFile file(text::nativePath(path()));
    if (!file.open(QIODevice::Append))
        return;
    QString line =
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss") + " " + context + ": " + cause;
    line.replace('\n', ' ');
    file.write(text::toCp1252(line) + "\r\n");
}

} // namespace brivalo::environment
