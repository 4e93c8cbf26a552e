#pragma once
// A company for the VAT code tests: the host installation of HostFixture, the archive's
// CODIVA with three codes (22, E10 with an apostrophe in its description, N8 with its 2017
// nature) and the host's INITAB\CODIVA\CODIVA.DB and INITAB\TIPIIVA\TIPIIVA.DB in the
// working folder, written by our Paradox writer. Another process's lock on a table can be
// taken and let go.

#include "support/HostFixture.h"

#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <memory>

namespace brivalo::archive_forms::testing {

class VatCodeFixture {
public:
    /// `hostFields`: whether the host's CODIVA.DB already has EsclComunicazIva and ClassSp2017.
    explicit VatCodeFixture(bool hostFields = true);

    brivalo::testing::HostFixture host;

    /// The working folder and the host table's folder (native).
    QString workingFolder() const { return host.dir().path() + "/lavoro"; }
    QString codivaFolder() const { return workingFolder() + "/INITAB/CODIVA"; }

    /// The host's codes with the given fields, each row joined by "|" (empty values as "").
    QStringList hostRows(const QStringList& fields) const;
    /// Every file of the host table's folder and its bytes.
    std::map<QString, QByteArray> hostFiles() const;
    /// Writes the host's CODIVA.DB again with these codes.
    void writeHostCodes(const QList<QVariantMap>& rows, bool withFields) const;

    QStringList archiveRows(const QString& sql) const;
    QString archiveText(const QString& sql) const;
    void archiveExecute(const QStringList& statements) const;
};

/// Another process holding a shared lock on a file (the host's program with the table open).
class ForeignLock {
public:
    explicit ForeignLock(const QString& path);
    ~ForeignLock();
    bool held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace brivalo::archive_forms::testing
