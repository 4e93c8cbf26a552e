#pragma once
// A company for the customer and supplier list's engine tests, in a temporary folder: a
// host folder (for the log "Log\Consolidamenti.txt"), an archive with every table, the
// parameters the consolidation window would read (national customers and suppliers marked
// "IT", causale "GC" excluded), a scripted user interface, the memo as a collecting sink,
// and the engines working through a concurrency no-wait transaction, as the windows'.
// Registrations, counterparts and VAT codes are written straight into the archive.

#include "acquisition/AcquisitionLog.h"
#include "customer_supplier_list/ConsolidamentoElenchi.h"
#include "customer_supplier_list/EsportazioneElenchi.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace brivalo::customer_supplier_list::testing {

/// Exact amounts for the fixtures: "123.45".
text::Decimal amount(const char* text);

/// A journal line: its side ("A" or "D"), VAT code, taxable amount and VAT.
struct Line {
    QString side = "A";
    QVariant vatCode = "22"; // an invalid QVariant writes NULL
    text::Decimal imponibile;
    text::Decimal imposta;
};

/// A registration of the archive's journal; by default a sales invoice of 2024 to C1 with
/// protocol 1 and one line at 22%.
struct Registration {
    QString id; // CODICEINTERNO, also the registration number
    QDate registered = QDate(2024, 3, 1);
    QVariant document = QDate(2024, 3, 1); // an invalid QVariant: no document date
    QVariant protocol = "1";
    QVariant customer = "C1";
    QVariant supplier;
    QVariant causale = "FV";
    QVariant description;
    QVariant flag = "0"; // FLAGCLIFOR
    std::vector<Line> lines = {{"A", "22", amount("100.00"), amount("22.00")}};
};

/// A sales registration of the year to `customer` with these lines.
Registration sale(const QString& id, const QString& customer, std::vector<Line> lines);
/// A purchase registration of the year from `supplier` with these lines.
Registration purchase(const QString& id, const QString& supplier, std::vector<Line> lines);

/// A customer or supplier of the archive, national ("IT") by default.
struct Counterpart {
    QString code;
    QVariant cf = "RSSMRA85T10A562S";
    QVariant pi = "01234560017";
    QVariant country = "IT";
};

class ListFixture {
public:
    ListFixture();
    ~ListFixture();

    /// The settings of the fixture's declarant: a company with an intermediary.
    static files::FieldValues declarant();

    /// Native paths.
    QString archivePath() const { return m_dir.path() + "/archivio.fdb"; }
    QString hostFolder() const { return m_dir.path() + "/host"; }
    QString logPath() const { return hostFolder() + "/Log/Consolidamenti.txt"; }
    QString exportFolder() const { return m_dir.path() + "/export"; }
    /// The export folder in host form, with its closing backslash.
    QString exportFolderHost() const;

    // ---- the archive ------------------------------------------------------------------
    void add(const Registration& r);
    void addCustomer(const Counterpart& c);
    void addSupplier(const Counterpart& c);
    /// A VAT code and its classification (an invalid QVariant leaves it unclassified).
    void addVatCode(const QString& code, const QVariant& classification);
    /// The VAT codes "22" (IVA NORMALE), "NI" (NON IMPONIB), "ES" (ESENTE), "NE" (IVA NON ESP),
    /// "EX" (ESCLUSO).
    void addUsualVatCodes();
    void execute(const QString& sql);
    /// The rows of a query, each row's columns joined by "|" (NULL as "<null>").
    QStringList rows(const QString& sql);
    QString scalar(const QString& sql);

    // ---- the engines ------------------------------------------------------------------
    /// A consolidation engine with the current parameters and a fixed clock.
    ConsolidamentoElenchi& consolidation(runs::RunGuard* guard = nullptr);
    /// Consolidates the year up to 31/12 (Yes to the question).
    ConsolidationResult consolidate(const QString& year = "2024",
                                    ConsolidationScope scope = ConsolidationScope::Tutto);
    EsportazioneElenchi& exporter();
    /// Exports the year into the export folder (Yes to the question).
    ExportResult exportYear(const QString& year = "2024");
    QString ecfPath() const;

    QByteArray logBytes() const;
    QString logText() const;

    ListParameters parameters;
    ExportParameters exportParameters;
    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    /// The progress sink of the next consolidation engines (the fixture's NoProgress when null).
    ui::ProgressSink* progressSink = nullptr;
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;

private:
    void addCounterpart(const QString& table, const Counterpart& c);

    brivalo::testing::TempDir m_dir;
    std::unique_ptr<environment::TechnicalLog> m_technicalLog;
    std::unique_ptr<acquisition::AcquisitionLog> m_log;
    std::unique_ptr<ConsolidamentoElenchi> m_consolidation;
    std::unique_ptr<EsportazioneElenchi> m_exporter;
};

} // namespace brivalo::customer_supplier_list::testing
