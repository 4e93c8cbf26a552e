#include "platform/text/HostPath.h"

#include <QDir>

namespace brivalo::text {

QString nativePath(const QString& host) {
#ifdef Q_OS_WIN
    return host;
#else
    QString p = host;
    p.replace('\\', '/');
    return p;
#endif
}

QString hostPath(const QString& native) {
    QString p = native;
    p.replace('/', '\\');
    return p;
}

QString withTrailingBackslash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith('\\'))
        return folder;
    return folder + '\\';
}

} // namespace brivalo::text
