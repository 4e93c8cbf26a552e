#pragma once
// The first two phases' figures for one kind of counterpart (customers or suppliers): the
// national counterparts that have registrations with a document of the year, in the order
// of their codes, each with its codici fiscale and IVA, its number of operations and its
// amounts by VAT classification, separately for the documents of the year and for the
// credit notes tagged "*VAR AP*".
//
// The figures come from two set-based queries over the whole window instead of four
// queries per counterpart, with the same meaning:
//  - operations: registrations with a protocol number (a protocol "0" counts too), counted
//    once whatever their lines;
//  - amounts: the lines with a VAT code (not "0") of the registrations whose protocol is not
//    "0", summed by side (DAREAVERE) and CODIVA.CLASSIFICAZIONE: "IVA NORMALE" gives the
//    taxable amount and the VAT, "NON IMPONIB", "ESENTE" and "IVA NON ESP" their taxable
//    amount, anything else nothing. For customers "A" adds and "D" subtracts, for suppliers
//    the reverse; another side, and a NULL sum, are ignored.
// Sums stay exact decimals; wholeEuros() makes them the list's whole euros.

#include "customer_supplier_list/CounterpartKind.h"
#include "platform/text/Decimal.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

class RegistrationWindow;

/// The amounts of a row in the order of ELCLIFOR: IMPONIBILESOGGIMPOSTA, IMPOSTA,
/// NONIMPONIBILE, ESENTE, IMPONIBILEIVANONESP.
using ListAmounts = std::array<text::Decimal, 5>;

struct ListRow {
    QString code;
    QString codiceFiscale; // empty when the counterpart has none (or is missing from its table)
    QString partitaIva;
    qint64 operations = 0;      // documents of the year
    qint64 varApOperations = 0; // credit notes tagged "*VAR AP*"
    ListAmounts amounts{};
    ListAmounts varApAmounts{};

    /// The 18 values of the row's ELCLIFOR INSERT: the amounts in whole euros, empty codes NULL.
    QVariantList storedValues(const QString& year, const QString& type, qint64 progressive) const;
};

class CounterpartTotals {
public:
    CounterpartTotals(firebird::Transaction& transaction, const RegistrationWindow& window,
                      const CounterpartKind& kind)
        : m_transaction(transaction), m_window(window), m_kind(kind) {}

    /// The rows in the order of the counterpart codes; throws firebird::Error.
    std::vector<ListRow> read() const;

private:
    void addAmounts(std::vector<ListRow>& rows) const;

    firebird::Transaction& m_transaction;
    const RegistrationWindow& m_window;
    const CounterpartKind& m_kind;
};

} // namespace brivalo::customer_supplier_list
