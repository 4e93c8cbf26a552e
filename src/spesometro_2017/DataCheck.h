#pragma once
// The data check of a period (ControlloDati), which must pass before the 2017 files are
// written. Eight phases, each shown as a step of the progress window, add their findings
// to the summary; a blocking finding refuses the export, a warning (phases 6 and 7) does
// not:
//   1. registrations selected at all;
//   2. each has a journal line with an existing VAT code;
//   3. the VAT codes its lines use are classified (a rate, or a 2017 nature);
//   4. each names a customer or a supplier;
//   5. no supplier is a natural person (no VAT number, alphanumeric fiscal code);
//   6. the customers' fiscal data: present, consistent, foreign VAT numbers with a
//      country, natural persons and sole proprietorships with their names; same fiscal
//      code or VAT number with different counterparts (warnings);
//   7. the same for the suppliers;
//   8. every subject of the subject list that must be written with names has them.
// The customers, suppliers and VAT codes are read once, and the selection once with, for
// each registration, whether a journal line has an existing VAT code (and, when some VAT
// code is unclassified, whether a line has one); the phases work on them in memory, the
// third asking the archive only for the codes of the registrations so marked. A year of
// registrations is thus checked in one pass over the journal. An empty value and NULL are
// alike in every phase.
//
// Typical use, from the export window:
//   DataCheck check(transaction, settings, views);
//   if (!check.ControlloDati(days)) return;   // the summary has been shown

#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/ExportSettings.h"
#include "spesometro_2017/Period.h"
#include "spesometro_2017/SelectedRegistrations.h"
#include "spesometro_2017/ToolViews.h"
#include "spesometro_2017/VatCodeTable.h"

#include <QStringList>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

struct CheckResult {
    /// No blocking finding: the export may go on.
    bool mayExport = true;
    /// The summary's lines; empty when nothing was found.
    QStringList summary;
};

class DataCheck {
public:
    static constexpr int kPhases = 8;
    static constexpr const char* kProgressTitle = "Controllo dati";
    static constexpr const char* kImpossibileProcedere = "Impossibile procedere";

    DataCheck(firebird::Transaction& transaction, const ExportSettings& settings, ToolViews& views);

    /// Runs the phases and shows the summary (modal) when it has lines; true when the export
    /// may go on. Throws firebird::Error when a statement fails (the progress window is
    /// removed first).
    bool ControlloDati(const PeriodDays& days);
    /// The phases, without showing the summary.
    CheckResult run(const PeriodDays& days);

private:
    void phaseRegistrations();
    void phaseVatLines();
    void phaseVatClassification();
    void phaseHeading();
    void phaseNaturalPersonReceipts();
    void phaseCounterparts(CounterpartSide side);
    void phaseSubjects();

    /// Adds a group of lines to the summary (header, lines, empty line) and refuses the export.
    void block(const QString& header, const QStringList& lines, const QStringList& closing = {});
    /// The selected registrations that satisfy `test`, in internal-code order.
    template <typename Test> QStringList registrationsWhere(Test test) const;

    firebird::Transaction& m_transaction;
    const ExportSettings& m_settings;
    ToolViews& m_views;

    std::vector<SelectedRegistration> m_registrations;
    CounterpartDirectory m_counterparts;
    VatCodeTable m_vatCodes;
    CheckResult m_result;
    QStringList m_warnings;
};

} // namespace brivalo::spesometro2017
