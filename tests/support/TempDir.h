#pragma once
// A temporary folder for one test, removed afterwards unless BRIVALO_KEEP_TEMP is set.

#include <QString>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

namespace brivalo::testing {

class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    /// path() + "/" + name
    QString file(const QString& name) const { return m_dir.path() + "/" + name; }

private:
    QTemporaryDir m_dir;
};

/// The bytes of a file (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

/// A file of the build tree or the source tree, from the paths CTest passes to tests.
QString buildPath(const QString& relative);
QString sourcePath(const QString& relative);

} // namespace brivalo::testing
