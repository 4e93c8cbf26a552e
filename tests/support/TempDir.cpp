#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace brivalo::testing {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/brivalo-test-XXXXXX") {
    m_dir.setAutoRemove(std::getenv("BRIVALO_KEEP_TEMP") == nullptr);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString buildPath(const QString& relative) {
    const char* dir = std::getenv("BRIVALO_BUILD_DIR");
    return QString::fromLocal8Bit(dir ? dir : BRIVALO_BUILD_DIR_DEFAULT) + "/" + relative;
}

QString sourcePath(const QString& relative) {
    const char* dir = std::getenv("BRIVALO_SOURCE_DIR");
    return QString::fromLocal8Bit(dir ? dir : BRIVALO_SOURCE_DIR_DEFAULT) + "/" + relative;
}

} // namespace brivalo::testing
