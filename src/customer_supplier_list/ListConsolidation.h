#pragma once
// The nine phases of the consolidation of one year into ELCLIFOR and ELCFTOT, as one run
// that commits once at its end (a run stopped by any failure leaves nothing):
//  1. customers: one row per national customer with documents of the year, progressive
//     numbers 1, 2, 3 ... in the order of the codes (skipped with "Solo Fornitori"), read and
//     written by the archive in one statement (ListRowsBlock); when it refuses a row, the rows
//     are written again from the library a few dozen per statement, so that the failure names
//     the row;
//  2. suppliers: the same;
//  3. counterparts of one type that share a partita IVA: their sums, smallest progressive
//     number and code, and their one codice fiscale (two different ones fail the run);
//  4. their rows deleted;
//  5. one row re-inserted for each of them;
//  6. the rows of the year whose ten amounts are all zero removed;
//  7. and 8. the customers' and the suppliers' progressive numbers renumbered 1, 2, 3 ...
//     when phase 3 merged some of that type;
//  9. the year's totals row of ELCFTOT, always (zeros for a type without rows).
// Each phase logs what it does; a failure logs its text and the statement that failed,
// and stops the run with the text for the user.

#include "customer_supplier_list/CounterpartKind.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "runs/RunContext.h"

#include <QString>

namespace brivalo::customer_supplier_list {

enum class ConsolidationScope {
    Tutto,         ///< customers and suppliers
    SoloFornitori, ///< the customers are left out of every step
};

struct ConsolidationOutcome {
    bool stopped = false;
    QString stopMessage; ///< Italian, for the error box, when stopped
    /// Operations of phases 1 and 2: documents of the year, and tagged credit notes.
    qint64 operations = 0;
    qint64 varApOperations = 0;
};

class ListConsolidation {
public:
    ListConsolidation(const runs::RunContext& context, const RegistrationWindow& window,
                      const ListParameters& parameters, ConsolidationScope scope);

    /// Runs the nine phases in the context's transaction and commits at the end. The log
    /// starts with the registrations read by document year (the window has none without a
    /// document date: the caller checked).
    ConsolidationOutcome run();

private:
    class Phases;

    const runs::RunContext& m_context;
    const RegistrationWindow& m_window;
    CounterpartKind m_customers;
    CounterpartKind m_suppliers;
    ConsolidationScope m_scope;
};

} // namespace brivalo::customer_supplier_list
