#pragma once
// "Check ditte individuali": lists the customers and suppliers of the period with an
// alphanumeric fiscal code that lack a surname or a first name (with the other records
// that share their fiscal code), and counts them. It changes nothing.

#include "spesometro_2017/ExportSettings.h"
#include "spesometro_2017/RegistrationSelection.h"
#include "spesometro_2017/ToolViews.h"

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro2017 {

class SoleProprietorshipCheck {
public:
    static constexpr const char* kTitle = "Check ditte individuali";

    SoleProprietorshipCheck(firebird::Transaction& transaction, const ExportSettings& settings,
                            ui::UserInterface& ui, ToolViews& views);

    /// Asks to start (warning first when sole proprietorships are not exported with
    /// names), then shows the summary. False when the user declined. Throws firebird::Error.
    bool run(const RegistrationSelection& selection);
    /// The summary's lines, without questions or windows.
    QStringList summary(const RegistrationSelection& selection);

private:
    firebird::Transaction& m_transaction;
    const ExportSettings& m_settings;
    ui::UserInterface& m_ui;
    ToolViews& m_views;
};

/// A count as the summaries write it ("###,##0": "1.234").
QString formatCount(qint64 count);

} // namespace brivalo::spesometro2017
