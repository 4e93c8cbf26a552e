/*
 * Reads the registrations through journalSelect(), which leaves out the counterpart tag tests, and
 * then applies those tests row by row. The tests go through counterpartsPass(), using the
 * exclusionInfo of each counterpart found in the directory. When asked, a fourth column adds a
 * correlated subquery over the registration's lines joined to CODIVA, and the two line flags are
 * set from it. internalCodeLess() is a separate ordering of internal codes.
 */
#include "spesometro_2017/SelectedRegistrations.h"

#include "platform/firebird/Statement.h"
#include "spesometro_2017/FiscalFields.h"

namespace brivalo::spesometro2017 {
namespace {

const QString* exclusionInfo(const CounterpartDirectory& counterparts, CounterpartSide side,
                             const QString& code) {
    // An empty code and a code the directory lacks both give null, which counterpartsPass() lets
    // through.
    if (isEmptyValue(code))
        return nullptr;
    const CounterpartRecord* record = counterparts.find(side, code);
    return record ? &record->exclusionInfo : nullptr;
}

} // namespace

std::vector<SelectedRegistration> SelectedRegistrations::read(firebird::Transaction& transaction,
                                                              const RegistrationSelection& selection,
                                                              const CounterpartDirectory& counterparts,
                                                              const LineFacts& lines) {
    // A condition also sets the existence flag, since any mark of 1 or more means a line with an
    // existing code.
    const bool marked = !lines.vatCodeCondition.isEmpty();
    QString columns = "PNOTA.CODICEINTERNO, PNOTA.CODICECLIENTE, PNOTA.CODICEFORNITORE";
    // One look at the lines of each registration: whether one exists (it stops at the
    // first), or, with a condition, the highest mark of its lines (NULL: none, 1: an
    // existing VAT code, 2: one that meets the condition).
    const QString linesWithCode = "FROM PNOTAMOV JOIN CODIVA ON (PNOTAMOV.CODICEIVA=CODIVA.CODICE) "
                                  "WHERE PNOTAMOV.CODICEREGISTRAZIONE=PNOTA.CODICEINTERNO";
    if (marked)
        columns += ",\n   (SELECT MAX(CASE WHEN " + lines.vatCodeCondition + " THEN 2 ELSE 1 END) " +
                   linesWithCode + ")";
    else if (lines.vatCodeLine)
        columns += ",\n   CASE WHEN EXISTS(SELECT 1 " + linesWithCode + ") THEN 1 ELSE 0 END";
    auto statement = selection.journalSelect(columns).prepare(transaction);
    statement->execute();
    std::vector<SelectedRegistration> registrations;
    while (statement->next()) {
        // hasVatCodeLine starts false and hasMarkedVatCodeLine keeps its default of false, so both
        // stay false unless line facts were asked for.
        SelectedRegistration r{statement->text(0), statement->text(1), statement->text(2), false};
        if (!RegistrationSelection::counterpartsPass(
                exclusionInfo(counterparts, CounterpartSide::Customers, r.codiceCliente),
                exclusionInfo(counterparts, CounterpartSide::Suppliers, r.codiceFornitore)))
            continue;
        if (lines.vatCodeLine || marked) {
            // Column 3 exists only when one of the two subqueries was added, hence the guard.
            const int mark = statement->value(3).toInt();
            r.hasVatCodeLine = mark >= 1;
            r.hasMarkedVatCodeLine = mark == 2;
        }
        registrations.push_back(std::move(r));
    }
    return registrations;
}

bool SelectedRegistrations::internalCodeLess(const QString& a, const QString& b) {
    bool aWhole = false, bWhole = false;
    // Examples: "9" sorts before "10" by value, "10" before "A1" because numbers come first, and
    // "A1" before "B" in text order.
    const qlonglong aNumber = a.toLongLong(&aWhole);
    const qlonglong bNumber = b.toLongLong(&bWhole);
    if (aWhole && bWhole)
        return aNumber < bNumber;
    // When exactly one is a number, that one comes first.
    if (aWhole != bWhole)
        return aWhole;
    return a < b;
}

} // namespace brivalo::spesometro2017
