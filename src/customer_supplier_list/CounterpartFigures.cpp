/*
 * Builds the per-kind figures query and folds its grouped rows into ListRow entries and
 * RegistrationCounts. read() walks the rows in the query's ORDER BY order. It counts registrations
 * for every document year, but builds list rows only for the window's year, starting a new row
 * when the code, CF or PI changes. Because rows arrive sorted by those three, each counterpart
 * ends up as one adjacent ListRow. storedValues flattens a row into the values of its ELCLIFOR
 * insert, and counts of several reads can be added with +=.
 */
#include "customer_supplier_list/CounterpartFigures.h"

#include "customer_supplier_list/ListAmounts.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "platform/firebird/Statement.h"

namespace brivalo::customer_supplier_list {

using text::Decimal;

namespace {

QVariant storedCode(const QString& code) {
    // An empty CF or PI is stored as NULL rather than as an empty string.
    return code.isEmpty() ? QVariant() : QVariant(code);
}

} // namespace

SqlText figuresQuery(const RegistrationWindow& window, const CounterpartKind& kind) {
    const QString code = "T." + kind.codeColumn;
    const QString& k = kind.alias;
    // +1 for the side that adds, -1 for the other one, NULL (nothing) for any other side.
    const QString sign = "(CASE P.DAREAVERE WHEN '" + kind.addingSide + "' THEN 1 WHEN '" +
                         (kind.addingSide == "A" ? "D" : "A") + "' THEN -1 END)";
    QStringList columns = {code,
                           k + ".CF",
                           k + ".PI",
                           "EXTRACT(YEAR FROM T.DATADOCUMENTO)",
                           RegistrationWindow::varApFlag("T"),
                           "COUNT(DISTINCT T.RDB$DB_KEY)"};
    for (const auto& [classification, column] : kFigureSums)
        columns << QString("SUM(CASE WHEN I.CLASSIFICAZIONE='%1' THEN %2*P.%3 END)")
                       .arg(classification, sign, column);
    SqlText query("SELECT " + columns.join(",\n"));
    // Only the lines that carry amounts join: a registration with protocol "0", or without
    // lines with a VAT code, still counts as an operation.
    query << "FROM PNOTA T"
          << "LEFT JOIN PNOTAMOV P ON (P.CODICEREGISTRAZIONE=T.CODICEINTERNO)"
          << "  AND (T.NPROTOCOLLO<>'0') AND (P.CODICEIVA<>'0')"
          << "LEFT JOIN CODIVA I ON (P.CODICEIVA=I.CODICE)"
          << "LEFT JOIN " + kind.table + " " + k + " ON (" + code + "=" + k + ".CODICE)";
    query.append(RegistrationWindow::where(
        {window.acquiredForLists("T"), SqlText("(" + code + " IS NOT NULL)"), window.withProtocol("T"),
         window.registeredInWindow("T"), RegistrationWindow::nationalCounterpart(kind),
         window.causaleNotExcluded("T"), window.documentAroundYear("T")}));
    // Positions 1 to 5 are the code, CF, PI, document year and VAR AP tag, so the rows of one
    // counterpart are adjacent.
    query << "GROUP BY 1, 2, 3, 4, 5"
          << "ORDER BY 1, 2, 3, 4, 5";
    return query;
}

QVariantList ListRow::storedValues(const QString& year, const QString& type, qint64 progressive) const {
    // Six key values, then a count and five amounts for the year, then the same for the tagged
    // credit notes: 6 + 6 + 6 = 18 values.
    QVariantList values{year, type, progressive, code, storedCode(codiceFiscale), storedCode(partitaIva)};
    auto addGroup = [&](qint64 count, const ListAmounts& group) {
        values << count;
        for (const Decimal& amount : group)
            values << QVariant::fromValue(Decimal::fromInt(wholeEuros(amount)));
    };
    addGroup(operations, amounts);
    addGroup(varApOperations, varApAmounts);
    return values;
}

RegistrationCounts& RegistrationCounts::operator+=(const RegistrationCounts& other) {
    for (const auto& [year, registrations] : other.registrationsByYear)
        registrationsByYear[year] += registrations;
    operations += other.operations;
    varApOperations += other.varApOperations;
    return *this;
}

qint64 RegistrationCounts::registrationsOf(int year) const {
    const auto found = registrationsByYear.find(year);
    // A year never seen gives 0, and the lookup does not add it to the map.
    return found == registrationsByYear.end() ? 0 : found->second;
}

CounterpartFigures CounterpartFigures::read(firebird::Transaction& transaction,
                                            const RegistrationWindow& window, const CounterpartKind& kind) {
    CounterpartFigures figures;
    const auto query = figuresQuery(window, kind).prepare(transaction);
    query->execute();
    while (query->next()) {
        const qint64 registrations = countOf(query->value(5));
        const int documentYear = int(countOf(query->value(3)));
        // Every document year is counted here, Y-1 and Y+1 included, before the filter keeps only
        // the window's year.
        figures.counts.registrationsByYear[documentYear] += registrations;
        if (documentYear != window.year())
            continue;
        const QString code = query->text(0), cf = query->text(1), pi = query->text(2);
        // For example, (C1, cf, pi, Y, 0) followed by (C1, cf, pi, Y, 1) go to the same ListRow:
        // the first adds to operations, the second to varApOperations.
        if (figures.rows.empty() || figures.rows.back().code != code ||
            figures.rows.back().codiceFiscale != cf || figures.rows.back().partitaIva != pi)
            figures.rows.push_back({code, cf, pi});
        ListRow& row = figures.rows.back();
        const bool varAp = query->value(4).toInt() == 1;
        (varAp ? row.varApOperations : row.operations) += registrations;
        (varAp ? figures.counts.varApOperations : figures.counts.operations) += registrations;
        ListAmounts& group = varAp ? row.varApAmounts : row.amounts;
        for (size_t i = 0; i < group.size(); ++i)
            group[i] += decimalOf(query->value(6 + int(i)));
    }
    query->closeCursor();
    return figures;
}

} // namespace brivalo::customer_supplier_list
