#pragma once
// "Check soggetti multipli": the customers and suppliers of the period that have a surname
// and a first name while other records with their fiscal code (customers or suppliers)
// lack one of them. The findings are shown in TCheckSoggMultiForm; on "Chiudi e correggi"
// their names are copied onto those records, in the order found (so where several records
// with names share a fiscal code, the last one's names remain). A failing update is shown
// and the correction goes on; the corrections are committed together at the end, and a
// correction stopped half way is rolled back whole.

#include "runs/RunGuard.h"
#include "spesometro_2017/RegistrationSelection.h"
#include "spesometro_2017/ToolViews.h"

#include <vector>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro2017 {

/// A record with names and the records of its fiscal code to complete.
struct TSoggetti {
    QString cf;
    QString nome;
    QString cognome;
    QStringList customerCodes;
    QStringList supplierCodes;
};

struct MultipleInstances {
    std::vector<TSoggetti> customerFindings; // found from a customer with names
    std::vector<TSoggetti> supplierFindings; // found from a supplier with names
    QStringList summary;

    bool empty() const { return customerFindings.empty() && supplierFindings.empty(); }
};

class MultipleInstanceCheck {
public:
    static constexpr const char* kProgressTitle = "Controllo dati";
    static constexpr const char* kRolledBack = "Correzione interrotta: nessun nominativo è stato aggiornato.";

    MultipleInstanceCheck(firebird::Transaction& transaction, ui::UserInterface& ui, ToolViews& views,
                          const environment::TechnicalLog* technicalLog = nullptr,
                          runs::RunGuard* guard = nullptr);

    /// Asks to start, finds, shows the findings and corrects when the user chooses to.
    /// False when the user declined to start. Throws firebird::Error while finding.
    bool run(const RegistrationSelection& selection);
    /// The findings and their summary, without questions or windows.
    MultipleInstances find(const RegistrationSelection& selection);
    /// Copies the names of every finding; true when the corrections were committed.
    bool correct(const MultipleInstances& findings);

private:
    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    ToolViews& m_views;
    const environment::TechnicalLog* m_technicalLog;
    runs::RunGuard* m_guard;
};

} // namespace brivalo::spesometro2017
