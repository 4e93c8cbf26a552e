#pragma once
// A small host installation in a temporary folder for environment and window tests:
// the host folder with user/user.fdb (users, host parameters, function log), Log/ and
// Report/, and one company archive with the host-owned tables.

#include "support/TempDir.h"

#include <QString>
#include <QStringList>

namespace brivalo::testing {

class HostFixture {
public:
    static constexpr int kUser = 1;
    static constexpr int kOtherUser = 2;
    static constexpr int kSlot = 7;

    /// Creates the installation: user 1 "MARIO" of company "DITTA PROVA" whose archive is
    /// archivi/DITTA1/archivio.fdb, user 2 "LUCIA" of the same company with no parameters.
    HostFixture();

    /// The host folder in host form, with a trailing backslash.
    QString hostFolder() const;
    QString nativeHostFolder() const { return m_dir.path() + "/host"; }
    /// The archive folder and file in host form.
    QString archiveFolder() const;
    QString archivePath() const { return archiveFolder() + "archivio.fdb"; }
    QString nativeArchivePath() const;
    QString userDatabasePath() const { return nativeHostFolder() + "/user/user.fdb"; }
    const TempDir& dir() const { return m_dir; }

    /// Runs statements on a database (each committed), for test set-up and checks.
    static void execute(const QString& nativeDatabasePath, const QStringList& statements);
    /// The first column of the first row, as text ("" when no row or NULL).
    static QString queryText(const QString& nativeDatabasePath, const QString& sql);
    /// Every row, its columns as text joined by "|" (NULL as "<null>").
    static QStringList queryRows(const QString& nativeDatabasePath, const QString& sql);

private:
    TempDir m_dir;
};

} // namespace brivalo::testing
