#pragma once
// The suite's print library as the windows call it: the rows of a data set printed with
// a report definition, the grid's print parameter block, and the pages of the list
// prints. Every call goes through this interface; createPrintLibrary() gives the
// implementation of this version, which prints nothing and answers that printing is not
// available yet (the caller tells the user).

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace brivalo::print {

/// The message for the user when printing is not available.
inline constexpr const char* kPrintingNotAvailable = "La stampa non è ancora disponibile in questa versione.";

/// Rows handed to the print library.
class PrintRows {
public:
    virtual ~PrintRows() = default;
    virtual QStringList fieldNames() const = 0;
    /// Rows of the data (reads them all).
    virtual int rowCount() = 0;
    virtual QVariant value(int row, int field) = 0;
};

/// Values the callers hand over through the environment's parameter store
/// ("TitoloStampa", "NomeReport", "CampoVariazioniSaltoPagina", "Intero1").
using PrintParameters = QMap<QString, QString>;

enum class PrintOutcome {
    Printed,
    NotAvailable, // this version has no print library: nothing was printed
    Failed,       // the library failed; the error text says why
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::NotAvailable;
    QString error;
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

/// The print library of this version: prints nothing, answers NotAvailable.
class UnavailablePrintLibrary : public PrintLibrary {
public:
    PrintResult printDataSet(bool, PrintRows&, const PrintParameters&) override { return {}; }
    PrintResult printParameterBlock(int, const QString&) override { return {}; }
    PrintResult printPages(PrintRows&, PrintRows&, const PrintParameters&) override { return {}; }
};

/// The print library the windows use.
std::unique_ptr<PrintLibrary> createPrintLibrary();

} // namespace brivalo::print
