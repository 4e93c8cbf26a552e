#pragma once
// A company for acquisition engine tests, in a temporary folder: a host folder (for the
// log "Log\Acquisizioni.txt"), a working folder for the Paradox source tables, an archive
// with the seven tables, the parameters the window would read, a scripted user interface,
// the memo as a collecting sink, and an engine working on the archive through a
// concurrency no-wait transaction, as the window's.

#include "HostSourceTables.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AcquisitionLog.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QDate>
#include <QStringList>
#include <memory>

namespace brivalo::acquisition::testing {

/// A VAT registration that passes every check: register "V" 1, protocol = number, customer
/// C1, a document, amounts. `overrides` replace or add fields (an invalid QVariant empties one).
Row registration(const QString& internalCode, const QDate& date, const QString& number,
                 const Row& overrides = {});
/// A line of a registration with VAT code "22".
Row journalLine(const QString& internalCode, int number, const Row& overrides = {});
/// A customer or supplier with a valid partita IVA and codice fiscale.
Row counterpart(const QString& code, const Row& overrides = {});

class AcquisitionFixture {
public:
    explicit AcquisitionFixture(bool archiveIndexes = true);
    ~AcquisitionFixture();

    /// Native paths.
    QString workingFolder() const { return m_dir.path() + "/lavoro"; }
    QString archivePath() const { return m_dir.path() + "/archivio.fdb"; }
    QString logPath() const { return m_dir.path() + "/host/Log/Acquisizioni.txt"; }
    QString hostFolder() const { return m_dir.path() + "/host"; }

    /// A new engine on the fixture's transaction with the current parameters.
    AcquisitionEngine& engine(runs::CommitPolicy policy = {});
    /// The archive rows of a query, each row's columns joined by "|" (NULL as "<null>").
    QStringList rows(const QString& sql);
    QString scalar(const QString& sql);
    void execute(const QString& sql);
    /// The log file decoded from Windows-1252, and its bytes.
    QString logText() const;
    QByteArray logBytes() const;
    /// The technical log of the host folder (causes of failures).
    QString technicalText() const;
    /// Disconnects from the archive (for another process) and connects again.
    void disconnect();
    void reconnect();

    AcquisitionParameters parameters;
    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    /// The progress sink of the next engines (the fixture's NoProgress when null).
    ui::ProgressSink* progressSink = nullptr;
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;

private:
    brivalo::testing::TempDir m_dir;
    std::unique_ptr<AcquisitionLog> m_log;
    std::unique_ptr<environment::TechnicalLog> m_technicalLog;
    std::unique_ptr<AcquisitionEngine> m_engine;
};

} // namespace brivalo::acquisition::testing
