#include "platform/paradox/LockDetector.h"

#include "platform/paradox/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brivalo::paradox {

namespace {

bool isNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Whether `content` holds `name` as a whole word, without regard to case.
bool namesTable(const QByteArray& content, const QByteArray& name) {
    const QByteArray upper = content.toUpper();
    for (qsizetype at = upper.indexOf(name); at >= 0; at = upper.indexOf(name, at + 1)) {
        const bool before = at == 0 || !isNameChar(upper[at - 1]);
        const qsizetype end = at + name.size();
        const bool after = end == upper.size() || !isNameChar(upper[end]);
        if (before && after)
            return true;
    }
    return false;
}

} // namespace

bool LockDetector::osLockHeld(const QString& path) {
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(h);
    return false;
#else
    // Without O_NONBLOCK the open of a FIFO would wait for a writer; only regular files
    // are asked about their locks.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    bool held = false;
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
#ifdef F_OFD_GETLK
    // An open-file-description query also sees locks of this process taken elsewhere.
    if (::fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK)
        held = true;
#else
    if (::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK)
        held = true;
#endif
    if (!held) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            held = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return held;
#endif
}

LockStatus LockDetector::inspect(const TableFiles& given) {
    const TableFiles files(given.folder(), given.fileName()); // the folder as it is now
    if (const QString own = files.find(".LCK"); !own.isEmpty())
        return {true, QString("file di blocco %1 presente").arg(QFileInfo(own).fileName())};
    const QByteArray name = files.baseName().toUpper().toLatin1();
    QStringList candidates;
    for (const char* lockName : {"PARADOX.LCK", "PDOXUSRS.LCK"}) {
        const QString path = [&] {
            for (const QString& e : QDir(files.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (e.compare(lockName, Qt::CaseInsensitive) == 0)
                    return files.folder() + '/' + e;
            return QString();
        }();
        if (path.isEmpty())
            continue;
        candidates.append(path);
        QFile lockFile(path);
        QString notRegular;
        if (openRegularFile(lockFile, notRegular) && namesTable(lockFile.read(1 << 20), name))
            return {true, QString("%1 registra un blocco sulla tabella %2")
                              .arg(QFileInfo(path).fileName(), files.fileName())};
    }
    for (const char* ext : {".DB", ".PX", ".MB"})
        if (const QString path = files.find(ext); !path.isEmpty())
            candidates.append(path);
    for (const char* prefix : {".X", ".Y"})
        for (const QString& ext : files.extensionsStartingWith(prefix))
            candidates.append(files.find(ext));
    for (const QString& path : candidates)
        if (osLockHeld(path))
            return {true, QString("%1 è bloccato da un altro processo").arg(QFileInfo(path).fileName())};
    return {};
}

LockStatus LockDetector::inspect(const QString& folder, const QString& fileName) {
    return inspect(TableFiles(folder, fileName));
}

} // namespace brivalo::paradox
