#include "platform/paradox/RegularFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brivalo::paradox {

namespace {
const char* const kNotRegular = "non è un file regolare (una FIFO, un dispositivo o una cartella)";
}

bool openRegularFile(QFile& file, QString& error) {
    constexpr QIODevice::OpenMode mode = QIODevice::ReadOnly | QIODevice::Unbuffered;
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type is then
    // checked on the open file itself, so a file swapped in between cannot slip through.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString("apertura non riuscita: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = kNotRegular;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = "apertura non riuscita: " + file.errorString();
        return false;
    }
    return true;
#else
    if (!QFileInfo(file.fileName()).isFile()) {
        error = kNotRegular;
        return false;
    }
    if (!file.open(mode)) {
        error = "apertura non riuscita: " + file.errorString();
        return false;
    }
    return true;
#endif
}

} // namespace brivalo::paradox
