#pragma once
// A company for the spesometro engine tests, in a temporary folder: an archive built with
// every table, the company settings the windows read (threshold 3000, quadro BL "SM;CH",
// fuel-card code "SC"), and helpers that write customers, suppliers, registrations with
// their lines and SPEINFO rows as the acquisition and the host would. Engines work on a
// concurrency no-wait transaction, as the windows' do, with a scripted user interface, the
// memo as a collecting sink and the consolidation log under the fixture's host folder.

#include "acquisition/AcquisitionLog.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "spesometro_2011/ConsolidamentoSpesometro.h"
#include "spesometro_2011/ElaborazioneGruppi.h"
#include "spesometro_2011/EsportazioneArt21.h"
#include "spesometro_2011/GroupDialogs.h"
#include "spesometro_2011/GroupPreview.h"
#include "support/TempDir.h"

#include <QDate>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace brivalo::spesometro_2011::testing {

/// "1234.56" as an exact amount.
text::Decimal dec(const char* text);

struct Subject {
    QString code;
    QString pi = {};
    QString cf = {};
    QString nazione = "ITALIA";
    QString codicePaese = "IT";
    QString piEstera = {};
    QString info = {}; // INFO13 of a customer, INFO11 of a supplier
};

/// A VAT registration: an invoice of `taxable` + `vat` to a customer (lines in "A") or from a
/// supplier (lines in "D"); a credit note has its lines the other way round.
struct Registration {
    QString code;
    QDate date;
    QString customer = {};
    QString supplier = {};
    text::Decimal taxable = text::Decimal(100000, 2);
    text::Decimal vat = text::Decimal(22000, 2);
    bool creditNote = false;
    QString number = {}; // NREGISTRAZIONE; the code when empty
    QString causale = "FV";
    QString registerType = "V";
    QString registerNumber = "1";
    QString protocol = "1";
    QString description = {};
    QString document = {}; // NDOCUMENTO; "FT" + number when empty
    bool noDocumentDate = false;
    QString vatCode = "22";
    QString flagCliFor = "0";
};

/// Answers of the group dialogs: the anomaly, and the preview (a function that picks rows
/// and presses "Crea gruppo", or closes it).
class ScriptedGroupDialogs : public GroupDialogs {
public:
    bool continueAfterAnomaly(const QString& anomaly, const QString& listing) override;
    bool previewGroup(GroupPreview& preview) override;

    bool anomalyAnswer = true;
    QStringList anomalies;                        // the listings shown
    std::function<bool(GroupPreview&)> onPreview; // default: "Crea gruppo" with every row
    int previews = 0;
    QStringList refusals; // messages the preview showed
};

class SpesometroFixture {
public:
    SpesometroFixture();
    ~SpesometroFixture();

    QString archivePath() const { return m_dir.file("archivio.fdb"); }
    QString hostFolder() const { return m_dir.file("host"); }
    QString exportFolder() const { return m_dir.file("ecf"); }
    QString logPath() const { return hostFolder() + "/Log/ConsolidamentiSpesometro.txt"; }
    QString logText() const;
    /// The causes of the failures the engines reported.
    QString technicalText() const;

    /// Empties the journal, SPEINFO and the consolidated tables (customers and settings stay).
    void clearYear();
    void customer(const Subject& s);
    void supplier(const Subject& s);
    void add(const Registration& r);
    /// A SPEINFO row written outside the library: column -> value.
    void speinfo(const QVariantMap& values);
    void execute(const QString& sql, const QVariantList& values = {});
    QStringList rows(const QString& sql);
    /// The rows of a query on another archive, each row's columns joined by "|" (NULL as "<null>").
    static QStringList archiveRows(const QString& archivePath, const QString& sql);
    QString scalar(const QString& sql);
    void setting(const QString& name, const QString& value, bool inMemo = false);

    /// Engines on the fixture's transaction, with the settings stored now.
    ConsolidamentoSpesometro& consolidation();
    ElaborazioneGruppi& groups();
    EsportazioneArt21& art21();
    SpesometroSettings settings();

    /// Groups and consolidates a year with every question answered Yes.
    GroupOutcome groupYear(const QString& year, const GroupOptions& options = {});
    ConsolidationOutcome consolidate(const QString& year, const QString& limit = {});

    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    ScriptedGroupDialogs dialogs;
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;

private:
    brivalo::testing::TempDir m_dir;
    std::unique_ptr<acquisition::AcquisitionLog> m_log;
    std::unique_ptr<environment::TechnicalLog> m_technical;
    std::unique_ptr<ConsolidamentoSpesometro> m_consolidation;
    std::unique_ptr<ElaborazioneGruppi> m_groups;
    std::unique_ptr<EsportazioneArt21> m_art21;
};

/// Another user of the fixture's archive, on a connection of their own, with the engines of
/// their own windows (every question answered Yes, their own log file).
class OtherUser {
public:
    explicit OtherUser(SpesometroFixture& f);

    GroupOutcome groupYear(const QString& year);
    ConsolidationOutcome consolidate(const QString& year);

    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;
    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    ScriptedGroupDialogs dialogs;

private:
    SpesometroSettings m_settings;
    std::unique_ptr<acquisition::AcquisitionLog> m_log;
};

} // namespace brivalo::spesometro_2011::testing
