/*
 * Builds a small host installation in its temporary folder. It creates the host folder tree,
 * creates user.fdb and fills it with the host schema, two users, two function-log rows and three
 * parameters for user 1. It then creates a company archive holding only the host-owned tables. The
 * static helpers open their own attachment by native path on every call.
 */
#include "support/HostFixture.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/HostSchema.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QDir>

namespace brivalo::testing {

using namespace brivalo::firebird;

HostFixture::HostFixture() {
    QDir root(m_dir.path());
    root.mkpath("host/user");
    root.mkpath("host/Log");
    root.mkpath("host/Report");
    root.mkpath("lavoro");
    root.mkpath("archivi/DITTA1");

    {
        // Scoped so the creating attachment is destroyed before execute() connects to the same
        // file.
        Attachment user;
        user.create(userDatabasePath(), {});
    }
    QStringList userSetup = archive::HostSchema::userDatabase();
    userSetup << "INSERT INTO UTENTI (CODICE, NOMEUTENTE, PWDUTENTE, DITTA, PROFILOSICUREZZA) "
                 "VALUES (1, 'MARIO', 'segreta', 'DITTA PROVA', 3)"
              << "INSERT INTO UTENTI (CODICE, NOMEUTENTE, PWDUTENTE, DITTA) VALUES (2, 'LUCIA', NULL, 'DITTA "
                 "PROVA')"
              << "INSERT INTO TOLVELOGFUNZ (IDFINESTRA) VALUES (7)"
              << "INSERT INTO TOLVELOGFUNZ (IDFINESTRA) VALUES (8)";
    // Name and value pairs: the archive path, the host folder and the work folder, all in host
    // form, the folders with a trailing backslash.
    const QStringList parameters = {
        "Archivio",   archivePath(),         "Directory bin",
        hostFolder(), "Directory di lavoro", text::hostPath(m_dir.path() + "/lavoro") + "\\"};
    // Steps over the pairs; PROGRESSIVO i/2+1 numbers them 1, 2, 3.
    for (int i = 0; i < parameters.size(); i += 2)
        userSetup << QString("INSERT INTO TABQUANDOR (UTENTE, INTESTAZIONE, PARAMETRO, VALORE, PROGRESSIVO) "
                             "VALUES (1, 'DITTA PROVA', '%1', '%2', %3)")
                         .arg(parameters[i], parameters[i + 1])
                         .arg(i / 2 + 1);
    execute(userDatabasePath(), userSetup);

    archive::CompanyArchiveOptions hostTablesOnly;
    // Only the host-owned tables go in here; LaunchedWindowTest later adds the others with
    // hostTables off.
    hostTablesOnly.tables = QStringList{};
    archive::CompanyArchiveBuilder(hostTablesOnly).create(nativeArchivePath());
}

QString HostFixture::hostFolder() const {
    return text::hostPath(nativeHostFolder()) + "\\";
}
QString HostFixture::archiveFolder() const {
    return text::hostPath(m_dir.path() + "/archivi/DITTA1") + "\\";
}
QString HostFixture::nativeArchivePath() const {
    return m_dir.path() + "/archivi/DITTA1/archivio.fdb";
}

// Each statement is committed in its own transaction, so statements before a failing one stay
// committed.
void HostFixture::execute(const QString& path, const QStringList& statements) {
    Attachment db;
    db.connect(path, {});
    for (const QString& sql : statements) {
        Transaction tr(db);
        Statement(tr, sql).execute();
        tr.commit();
    }
}

// Reads the statement's scalar inside a transaction that is never committed.
QString HostFixture::queryText(const QString& path, const QString& sql) {
    Attachment db;
    db.connect(path, {});
    Transaction tr(db);
    return text::valueToText(Statement(tr, sql).scalar());
}

// The same row format as the free queryRows, but over a new connection opened from a path.
QStringList HostFixture::queryRows(const QString& path, const QString& sql) {
    Attachment db;
    db.connect(path, {});
    Transaction tr(db);
    Statement query(tr, sql);
    query.execute();
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.columnCount(); ++i)
            columns << (query.isNull(i) ? QString("<null>") : text::valueToText(query.value(i)));
        rows << columns.join('|');
    }
    return rows;
}

} // namespace brivalo::testing
