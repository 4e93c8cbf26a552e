#include "spesometro_2017/SelectedRegistrations.h"

#include "platform/firebird/Statement.h"

#include <QHash>

namespace brivalo::spesometro2017 {

std::vector<SelectedRegistration> SelectedRegistrations::read(firebird::Transaction& transaction,
                                                              const RegistrationSelection& selection,
                                                              Lines lines) {
    const bool withLines = lines == Lines::With;
    const BoundSql sql =
        withLines
            ? selection.select(
                  "PNOTA.CODICEINTERNO, PNOTA.CODICECLIENTE, PNOTA.CODICEFORNITORE, PNOTAMOV.CODICEIVA, "
                  "PNOTAMOV.CODICEREGISTRAZIONE",
                  {"LEFT JOIN PNOTAMOV ON", "(PNOTAMOV.CODICEREGISTRAZIONE=PNOTA.CODICEINTERNO)"})
            : selection.select("PNOTA.CODICEINTERNO, PNOTA.CODICECLIENTE, PNOTA.CODICEFORNITORE");
    auto statement = sql.prepare(transaction);
    statement->execute();
    std::vector<SelectedRegistration> registrations;
    QHash<QString, size_t> positions; // the rows of one registration need not come together
    while (statement->next()) {
        const QString code = statement->text(0);
        auto found = positions.constFind(code);
        if (found == positions.constEnd()) {
            found = positions.insert(code, registrations.size());
            registrations.push_back({code, statement->text(1), statement->text(2), {}});
        }
        if (withLines && !statement->isNull(4)) // a registration without lines has one row of NULLs
            registrations[*found].vatCodes << statement->text(3);
    }
    return registrations;
}

bool SelectedRegistrations::internalCodeLess(const QString& a, const QString& b) {
    bool aWhole = false, bWhole = false;
    const qlonglong aNumber = a.toLongLong(&aWhole);
    const qlonglong bNumber = b.toLongLong(&bWhole);
    if (aWhole && bWhole)
        return aNumber < bNumber;
    if (aWhole != bWhole)
        return aWhole;
    return a < b;
}

} // namespace brivalo::spesometro2017
