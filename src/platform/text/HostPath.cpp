#include "platform/text/HostPath.h"

#include <QRegularExpression>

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

QString nativeConnectionString(const QString& host) {
    QString s = host;
    if (s.startsWith("\\\\")) { // \\server\path: the Windows network name, reached here over TCP
        s = s.mid(2);
        const qsizetype slash = s.indexOf('\\');
        if (slash > 0)
            s = s.left(slash) + ":" + s.mid(slash + 1);
    }
    // "server:path" (a server name longer than a drive letter) or a local path.
    static const QRegularExpression remote("^([^:\\\\/][^:\\\\]+):(.*)$");
    const QRegularExpressionMatch m = remote.match(s);
    if (!m.hasMatch())
        return nativePath(s);
    QString path = m.captured(2);
    if (path.startsWith('/') || path.startsWith("\\/"))
        path = nativePath(path).replace("//", "/");
    return m.captured(1) + ":" + path;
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
