#pragma once
// The printout of one consolidated year of the customer and supplier list ("&Stampa" of
// the export window), without the window.
//
// ListPrintPages builds the two in-memory tables the print library takes: the page table
// (NUMEROPAGINA, TITOLO) and one data row per page: the declarant on page 1, one page per
// counterpart (customers first, in progressive order) and the year's totals on the last
// page. StampaElenchi checks the year as the file's export does, asks "Procedere con la
// stampa?", makes sure the report definition exists (the standard one is written when the
// installation lacks it) and hands the pages to the print library. Nothing is written to
// the archive.

#include "customer_supplier_list/EsportazioneElenchi.h"
#include "platform/print/PrintLibrary.h"

#include <QString>
#include <functional>

namespace brivalo::customer_supplier_list {

struct ListPrintPages {
    print::MemoryRows pages;    ///< NUMEROPAGINA, TITOLO
    print::MemoryRows contents; ///< NUMEROPAGINA, the declarant, the counterpart, the totals

    static constexpr const char* kDeclarantTitle = "SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE";
    static constexpr const char* kTotalsTitle = "DATI RIEPILOGATIVI";

    /// The fields of a data row before the counterpart's and the totals' columns.
    static const QStringList& declarantFields();
    /// The ELCLIFOR columns of a counterpart page.
    static const QStringList& counterpartColumns();

    /// The pages of a consolidated year; `declarant` holds the settings by key
    /// (ecf::declarantKeys() and INTERMEDIARIOIMPEGNOPRES). Throws firebird::Error.
    static ListPrintPages read(firebird::Transaction& transaction, const QString& year,
                               const files::FieldValues& declarant);
    int lastPage() const { return int(pages.rows().size()); }
};

class StampaElenchi {
public:
    static constexpr const char* kTitle = "Stampa elenco clienti fornitori";
    static constexpr const char* kPrintError = "Errore nell'accesso alla DLL VrCb delle stampe";

    /// Sets a value of the window's environment (its parameter store), creating the entry
    /// when the store lacks it.
    using EnvironmentWriter = std::function<void(const QString& name, const QString& value)>;

    /// `reportName` is the host path of the report definition (ReportElCliFor).
    StampaElenchi(firebird::Transaction& transaction, ExportParameters parameters, QString reportName,
                  ui::UserInterface& ui, print::PrintLibrary& library,
                  const environment::TechnicalLog* technicalLog = nullptr,
                  EnvironmentWriter environment = {});

    /// ButtonStampa: the year as typed. True when the print library ran.
    bool Stampa(const QString& anno);

private:
    void technical(const QString& context, const QString& cause) const;
    QString reportDefinition();

    firebird::Transaction& m_transaction;
    ExportParameters m_parameters;
    QString m_reportName;
    ui::UserInterface& m_ui;
    print::PrintLibrary& m_library;
    const environment::TechnicalLog* m_technicalLog;
    EnvironmentWriter m_environment;
};

} // namespace brivalo::customer_supplier_list
