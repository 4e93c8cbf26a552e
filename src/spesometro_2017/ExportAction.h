#pragma once
// "Esporta" after the window saved its settings: the request's checks (each a warning
// and the box to focus), the confirmation, the data check of the period (its summary is
// shown; a blocking finding ends here) and the four files written in order under the
// progress window, ending with "Esportazione effettuata". The four files take their names
// together once all are written: a file that cannot be written is reported and no file of
// the folder changes.

#include "spesometro_2017/CommunicationFiles.h"
#include "spesometro_2017/ExportRequest.h"
#include "spesometro_2017/ToolViews.h"

#include <optional>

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

class ExportAction {
public:
    static constexpr const char* kNotAvailable = "Funzione non ancora disponibile in questa versione.";
    static constexpr const char* kProgressTitle = "Export files";
    /// Follows the file's own message when a file could not be written.
    static constexpr const char* kNotExported = "Esportazione non effettuata: nessun file è stato scritto e i "
                                                "file già presenti nella cartella sono rimasti invariati.";

    enum class Outcome { Refused, Declined, CheckFailed, NotAvailable, Failed, Exported };
    struct Result {
        Outcome outcome;
        std::optional<ExportField> focus = std::nullopt;
    };

    ExportAction(firebird::Transaction& transaction, ui::UserInterface& ui, ToolViews& views,
                 const environment::TechnicalLog* technicalLog = nullptr)
        : m_transaction(transaction), m_ui(ui), m_views(views), m_technicalLog(technicalLog) {}

    /// `writer` null: the export stops after a passing check with kNotAvailable. A file
    /// that cannot be written ends it with its error (Failed). Throws firebird::Error when
    /// a statement fails; the files written so far are discarded with the writer.
    Result Esporta(const ExportRequest& request, const ExportSettings& settings, const CompanyRecord& company,
                   CommunicationFilesWriter* writer);

private:
    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    ToolViews& m_views;
    const environment::TechnicalLog* m_technicalLog;
};

} // namespace brivalo::spesometro2017
