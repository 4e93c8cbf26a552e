#include "EntryLibrary.h"

#include "ExportCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace brivalo::host {

bool EntryLibrary::load(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = QString("%1: no such file").arg(path);
        return false;
    }
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        *error = QString::fromLocal8Bit(reason ? reason : "dlopen failed");
        return false;
    }
    m_handle = handle;
    m_path = path;
    return true;
}

EntryLibrary::EntryPoint EntryLibrary::entryPoint(const QString& name, QString* error) const {
    if (!m_handle) {
        *error = "no library is loaded";
        return nullptr;
    }
    if (!ExportCatalog::isValidSymbolName(name)) {
        *error = QString("\"%1\" is not a function name").arg(name);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(m_handle, name.toLatin1().constData());
    if (!symbol) {
        *error = QString("%1 has no export %2").arg(QFileInfo(m_path).fileName(), name);
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(symbol);
}

QStringList EntryLibrary::candidatePaths(const QString& programFolder) {
    const QDir folder(programFolder);
    QStringList paths{folder.filePath("libbrivalo.so")};
#if defined(BRIVALO_LIBRARY_FROM_PROGRAM) && defined(BRIVALO_LIBRARY_FILE)
    paths << QDir::cleanPath(
        folder.filePath(QStringLiteral(BRIVALO_LIBRARY_FROM_PROGRAM "/" BRIVALO_LIBRARY_FILE)));
#endif
#ifdef BRIVALO_BUILD_LIBRARY
    paths << QStringLiteral(BRIVALO_BUILD_LIBRARY);
#endif
    return paths;
}

QString EntryLibrary::defaultPath() {
    const QStringList paths = candidatePaths(QCoreApplication::applicationDirPath());
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return paths.constFirst();
}

} // namespace brivalo::host
