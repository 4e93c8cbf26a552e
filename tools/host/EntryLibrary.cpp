#include "EntryLibrary.h"

#include "ExportCatalog.h"

#include <QCoreApplication>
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

QString EntryLibrary::defaultPath() {
#ifdef BRIVALO_DEFAULT_LIBRARY
    const QString built = QStringLiteral(BRIVALO_DEFAULT_LIBRARY);
    if (QFileInfo(built).isFile())
        return built;
#endif
    return QCoreApplication::applicationDirPath() + "/libbrivalo.so";
}

} // namespace brivalo::host
