#pragma once
// "Esporta" after the window saved its settings: the request's checks (each a warning
// and the box to focus), the confirmation, the data check of the period (its summary is
// shown; a blocking finding ends here) and the four files written in order under the
// progress window, ending with "Esportazione effettuata".

#include "spesometro_2017/CommunicationFiles.h"
#include "spesometro_2017/ExportRequest.h"
#include "spesometro_2017/ToolViews.h"

#include <optional>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro2017 {

class ExportAction {
public:
    static constexpr const char* kNotAvailable = "Funzione non ancora disponibile in questa versione.";
    static constexpr const char* kProgressTitle = "Export files";

    enum class Outcome { Refused, Declined, CheckFailed, NotAvailable, Exported };
    struct Result {
        Outcome outcome;
        std::optional<ExportField> focus = std::nullopt;
    };

    ExportAction(firebird::Transaction& transaction, ui::UserInterface& ui, ToolViews& views)
        : m_transaction(transaction), m_ui(ui), m_views(views) {}

    /// `writer` null: the export stops after a passing check with kNotAvailable. Throws
    /// firebird::Error when a statement fails.
    Result Esporta(const ExportRequest& request, const ExportSettings& settings, const CompanyRecord& company,
                   CommunicationFilesWriter* writer);

private:
    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    ToolViews& m_views;
};

} // namespace brivalo::spesometro2017
