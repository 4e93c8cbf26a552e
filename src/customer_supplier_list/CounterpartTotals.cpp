/*
 * Reads the list rows of one counterpart kind with two grouped queries over the window. read()
 * gets one row per counterpart code, in code order, with its codici fiscale and IVA and its
 * operation counts. addAmounts() then runs the second query and adds each grouped sum to the row
 * found by its code, so a code absent from the first query gets no amounts. storedValues() turns a
 * finished row into the values of its ELCLIFOR insert.
 */
#include "customer_supplier_list/CounterpartTotals.h"

#include "customer_supplier_list/ListAmounts.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "platform/firebird/Statement.h"

#include <QHash>

namespace brivalo::customer_supplier_list {

using text::Decimal;

namespace {

/// Where the taxable amount and the VAT of a classification go (-1: nowhere).
struct Destination {
    // An index into ListAmounts, or -1 when the classification puts nothing there.
    int imponibile = -1;
    int imposta = -1;
};

// Matching is exact and case-sensitive; an unmatched classification yields {-1, -1}, so its lines
// add nothing.
Destination destinationOf(const QString& classification) {
    if (classification == "IVA NORMALE")
        return {0, 1};
    if (classification == "NON IMPONIB")
        return {2, -1};
    if (classification == "ESENTE")
        return {3, -1};
    if (classification == "IVA NON ESP")
        return {4, -1};
    return {};
}

// An empty code becomes a NULL QVariant, so the insert stores NULL and not an empty string.
QVariant storedCode(const QString& code) {
    return code.isEmpty() ? QVariant() : QVariant(code);
}

} // namespace

// Insert order: year, type, progressive, code and the two codes, then operations with its five
// amounts, then the VAR AP count with its five amounts, 6 + 6 + 6 = 18 values; each amount is
// rounded by wholeEuros() before it is stored.
QVariantList ListRow::storedValues(const QString& year, const QString& type, qint64 progressive) const {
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

std::vector<ListRow> CounterpartTotals::read() const {
    const QString code = "P." + m_kind.codeColumn;
    const QString& a = m_kind.alias;
    SqlText list("SELECT " + code + ", " + a + ".CF, " + a + ".PI, COUNT(*), SUM(" +
                 RegistrationWindow::varApFlag("P") + ")");
    list << "FROM PNOTA P LEFT JOIN " + m_kind.table + " " + a + " ON (" + code + "=" + a + ".CODICE)";
    list.append(RegistrationWindow::where(
        {m_window.acquiredForLists("P"), SqlText("(" + code + " IS NOT NULL)"), m_window.withProtocol("P"),
         m_window.registeredInWindow("P"), RegistrationWindow::nationalCounterpart(m_kind),
         m_window.documentOfYear("P"), m_window.causaleNotExcluded("P")}));
    list << "GROUP BY " + code + ", " + a + ".CF, " + a + ".PI"
         << "ORDER BY " + code;

    std::vector<ListRow> rows;
    const auto query = list.prepare(m_transaction);
    query->execute();
    while (query->next()) {
        ListRow row;
        row.code = query->text(0);
        row.codiceFiscale = query->text(1);
        row.partitaIva = query->text(2);
        // COUNT(*) counts every registration of the group and the flag sum only the VAR AP ones,
        // so the plain count is the difference: 7 registrations with 2 flagged give operations 5
        // and varApOperations 2.
        row.varApOperations = countOf(query->value(4));
        row.operations = countOf(query->value(3)) - row.varApOperations;
        rows.push_back(std::move(row));
    }
    // The cursor is closed before addAmounts() prepares its own query on the same transaction.
    query->closeCursor();
    addAmounts(rows);
    return rows;
}

void CounterpartTotals::addAmounts(std::vector<ListRow>& rows) const {
    // Row index by counterpart code; a code seen twice keeps its last row.
    QHash<QString, size_t> byCode;
    for (size_t i = 0; i < rows.size(); ++i)
        byCode.insert(rows[i].code, i);

    const QString code = "T." + m_kind.codeColumn;
    SqlText sums("SELECT " + code + ", " + RegistrationWindow::varApFlag("T") +
                 ", P.DAREAVERE, I.CLASSIFICAZIONE, SUM(P.IMPONIBILE), SUM(P.IMPOSTA)");
    sums << "FROM PNOTA T JOIN PNOTAMOV P ON (P.CODICEREGISTRAZIONE=T.CODICEINTERNO)"
         << "LEFT JOIN CODIVA I ON (P.CODICEIVA=I.CODICE)";
    sums.append(RegistrationWindow::where(
        {m_window.acquiredForLists("T"), SqlText("(" + code + " IS NOT NULL)"),
         SqlText("(T.NPROTOCOLLO<>'0')"), m_window.withProtocol("T"), m_window.documentOfYear("T"),
         m_window.registeredInWindow("T"), SqlText("(P.CODICEIVA<>'0') AND (P.CODICEIVA IS NOT NULL)"),
         m_window.causaleNotExcluded("T")}));
    sums << "GROUP BY 1, 2, 3, 4";

    const auto query = sums.prepare(m_transaction);
    query->execute();
    while (query->next()) {
        const auto found = byCode.constFind(query->text(0));
        if (found == byCode.constEnd())
            continue; // a foreign counterpart, or one without operations of the year
        const QString side = query->text(2);
        // The side opposite the adding one: for a customer, an A sum of 100 and a D sum of 30
        // leave the slot at 70.
        const QString subtracting = m_kind.addingSide == "A" ? "D" : "A";
        if (side != m_kind.addingSide && side != subtracting)
            continue;
        const Destination to = destinationOf(query->text(3));
        ListRow& row = rows[*found];
        // A flag of 1 sends the sums to the VAR AP amounts, any other value to the year's amounts.
        ListAmounts& group = query->value(1).toInt() == 1 ? row.varApAmounts : row.amounts;
        auto add = [&](int index, const QVariant& sum) {
            if (index < 0 || sum.isNull() || !sum.isValid())
                return;
            const Decimal value = decimalOf(sum);
            group[size_t(index)] += side == m_kind.addingSide ? value : -value;
        };
        add(to.imponibile, query->value(4));
        add(to.imposta, query->value(5));
    }
    query->closeCursor();
}

} // namespace brivalo::customer_supplier_list
