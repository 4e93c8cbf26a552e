#pragma once
// The files of one table in its folder: "PNOTA.DB" and its companions ("PNOTA.PX",
// "PNOTA.MB", "PNOTA.X02", ...). Names are matched without regard to case, as on the
// host's file system. The table name must be a plain file name: it never leads outside
// the folder.

#include <QString>
#include <QStringList>

namespace brivalo::paradox {

class TableFiles {
public:
    /// `folder` in host form ("C:\DITTE\PNOTA\") or native form; `fileName` like "PNOTA.DB"
    /// (".DB" is added when there is no extension). Throws ParadoxError (InvalidRequest)
    /// when the name has a path separator or another extension.
    TableFiles(const QString& folder, const QString& fileName);

    const QString& folder() const { return m_folder; }
    const QString& fileName() const { return m_fileName; }
    const QString& baseName() const { return m_baseName; }
    /// The existing file with this extension (".DB", ".PX", ".X02"), or an empty string.
    QString find(const QString& extension) const;
    /// The path a file with this extension has or would have.
    QString pathFor(const QString& extension) const;
    /// Extensions (".X02", ".YG0", ...) of existing files whose extension starts with `prefix`.
    QStringList extensionsStartingWith(const QString& prefix) const;
    /// Reads the folder again (after files were created or renamed).
    void refresh();

private:
    QString m_folder;
    QString m_fileName;
    QString m_baseName;
    QStringList m_entries;
};

} // namespace brivalo::paradox
