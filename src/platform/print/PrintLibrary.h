#pragma once
// The suite's print library as the windows call it: the rows of a data set printed with
// a report definition, the grid's print parameter block, and the pages of the list
// prints. The library is a separate module, "VrCb" (VrCbInterface.h), loaded by name for
// each call, called and unloaded again; ModulePrintLibrary does exactly that.
//
// A module that cannot be found, or that lacks the entry point, prints nothing: the
// result says so with a message for the user. A failure inside the module comes back as
// Failed with its cause; each caller wraps it in its own message.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace brivalo::print {

/// Rows handed to the print library: field names and values as the window shows them.
class PrintRows {
public:
    virtual ~PrintRows() = default;
    virtual QStringList fieldNames() const = 0;
    /// Rows of the data (reads them all).
    virtual int rowCount() = 0;
    virtual QVariant value(int row, int field) = 0;
};

/// Rows held in memory: the in-memory tables a window builds for a print.
class MemoryRows : public PrintRows {
public:
    MemoryRows() = default;
    MemoryRows(QStringList fields, QList<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() override { return int(m_rows.size()); }
    QVariant value(int row, int field) override { return m_rows.value(row).value(field); }
    /// Appends a row (missing trailing values are NULL).
    void append(QVariantList row) { m_rows.append(std::move(row)); }
    const QList<QVariantList>& rows() const { return m_rows; }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

/// Values the callers hand over through the environment's parameter store
/// ("TitoloStampa", "NomeReport", "CampoVariazioniSaltoPagina", "Intero1", ...).
using PrintParameters = QMap<QString, QString>;

enum class PrintOutcome {
    Printed,      // the module ran and returned
    NotAvailable, // no module, or no such entry point: nothing was printed
    Failed,       // the module failed inside; message says why
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    /// NotAvailable: the message for the user (why printing is not available).
    /// Failed: the cause the module gave.
    QString message;
    /// The technical cause, for the log.
    QString technical;
};

class PrintLibrary {
public:
    virtual ~PrintLibrary() = default;
    /// "ShowVrCb11FormD" (rows of a query) or "ShowVrCb11MemFormD" (any other data set).
    virtual PrintResult printDataSet(bool fromQuery, PrintRows& rows, const PrintParameters& parameters) = 0;
    /// "ShowVrCb11UniFormD": the parameter block of the grid print ("<KVRForm>...</KVRForm>").
    virtual PrintResult printParameterBlock(int user, const QString& block) = 0;
    /// "ShowVRCb11VTMemFormD": the page table (NUMEROPAGINA, TITOLO) and the page contents.
    virtual PrintResult printPages(PrintRows& pages, PrintRows& contents,
                                   const PrintParameters& parameters) = 0;
};

/// The print module loaded on demand. Each call tries the candidate files in order
/// (names as QLibrary takes them: the platform's prefix and suffix are added), looks up
/// the entry point, calls it and unloads the module.
class ModulePrintLibrary : public PrintLibrary {
public:
    explicit ModulePrintLibrary(QStringList candidates = defaultCandidates());

    /// "VrCb" in the application's folder, then in the folder of the module holding this
    /// code (the library beside which the print module is installed), then by name alone
    /// through the system's search, then "VrCb.dll" by name.
    static QStringList defaultCandidates();
    const QStringList& candidates() const { return m_candidates; }

    PrintResult printDataSet(bool fromQuery, PrintRows& rows, const PrintParameters& parameters) override;
    PrintResult printParameterBlock(int user, const QString& block) override;
    PrintResult printPages(PrintRows& pages, PrintRows& contents, const PrintParameters& parameters) override;

private:
    QStringList m_candidates;
};

/// The print library the windows use.
std::unique_ptr<PrintLibrary> createPrintLibrary();

} // namespace brivalo::print
