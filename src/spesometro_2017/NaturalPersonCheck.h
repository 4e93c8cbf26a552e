#pragma once
// "Check persone fisiche": the customers of the period without VAT number and without
// names but with a fiscal code get their surname and first name split from the company
// name (NameSplitter), or, when that fails and the agenda correction is on, taken from
// the agenda archive once the fiscal code computed from the agenda's personal data equals
// theirs and the user agrees. The names are written (with SOGGETTOPERSONAFISICA = 1) on
// the customer and then, only when that succeeded, on the other customers with the same
// fiscal code. A customer whose update fails is reported and counted, the others go on.
//
// The updates run in the environment's transaction as one run, committed at its end. A
// run stopped half way (the agenda unreadable, the archive lost) is rolled back whole and
// the user told so: nothing is left uncommitted for whatever commits next.

#include "runs/RunGuard.h"
#include "spesometro_2017/RegistrationSelection.h"
#include "spesometro_2017/ToolViews.h"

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

class AgendaArchive;
struct CounterpartRecord;
class PeriodCounterparts;

struct NaturalPersonCounts {
    qint64 found = 0;        // customers without VAT number, names, with a fiscal code
    qint64 alphanumeric = 0; // of them, with an alphanumeric fiscal code
    qint64 split = 0;        // names split from the company name and written
    qint64 fromAgenda = 0;   // names taken from the agenda and written
    qint64 notSplit = 0;
    qint64 failed = 0; // the customer's own update failed
};

class NaturalPersonCheck {
public:
    static constexpr const char* kTitle = "Check persone fisiche";
    static constexpr const char* kNothingToDo =
        "Non è stato individuato nessun cliente che possa essere elaborato";
    static constexpr const char* kRolledBack =
        "Check persone fisiche interrotto: nessun nominativo è stato aggiornato.";

    NaturalPersonCheck(firebird::Transaction& transaction, ui::UserInterface& ui, ToolViews& views,
                       const environment::TechnicalLog* technicalLog = nullptr,
                       runs::RunGuard* guard = nullptr);

    struct Outcome {
        bool started = false; // false: nothing to do, or the user declined
        bool stopped = false; // stopped half way and rolled back
        NaturalPersonCounts counts;
        QStringList summary;
    };

    /// The whole check; `agenda` is null when the agenda correction is off, otherwise open.
    /// Shows the summary (or the stop) itself.
    Outcome run(const RegistrationSelection& selection, AgendaArchive* agenda);

private:
    struct Names {
        QString cognome;
        QString nome;
        bool fromAgenda = false;
    };
    std::optional<Names> agendaNames(AgendaArchive& agenda, const CounterpartRecord& customer);

    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    ToolViews& m_views;
    const environment::TechnicalLog* m_technicalLog;
    runs::RunGuard* m_guard;
};

} // namespace brivalo::spesometro2017
