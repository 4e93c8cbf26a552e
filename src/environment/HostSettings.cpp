#include "environment/HostSettings.h"

#include "platform/text/HostPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

namespace brivalo::environment {

HostSettings HostSettings::fromApplication() {
    HostSettings s;
    QString folder;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        folder = app->property("brivalo.hostFolder").toString();
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
    }
    if (folder.isEmpty())
        folder = QDir::currentPath();
    s.hostFolder = text::withTrailingBackslash(text::hostPath(QDir(folder).absolutePath()));
    const QByteArray password = qgetenv("ISC_PASSWORD");
    if (!password.isEmpty())
        s.administratorPassword = QString::fromLocal8Bit(password);
    return s;
}

} // namespace brivalo::environment
