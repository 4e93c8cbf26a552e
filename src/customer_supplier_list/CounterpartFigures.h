#pragma once
// What the consolidation of year Y reads from the journal for one kind of counterpart
// (customers or suppliers), in one set-based pass over the registrations of the window
// (figuresQuery):
//  - the registrations with a document of Y-1, Y and Y+1 (three lines of the log);
//  - the list of the year: the national counterparts that have registrations with a document
//    of Y, in the order of their codes, each with its codici fiscale and IVA, its number of
//    operations and its amounts by VAT classification, separately for the documents of the
//    year and for the credit notes tagged "*VAR AP*".
// The registrations are those of the window (RegistrationWindow) whose counterpart is
// national. Their meaning:
//  - operations: registrations with a protocol number (a protocol "0" counts too), counted
//    once whatever their lines;
//  - amounts: the lines with a VAT code (not "0") of the registrations whose protocol is not
//    "0", by CODIVA.CLASSIFICAZIONE: "IVA NORMALE" gives the taxable amount and the VAT,
//    "NON IMPONIB", "ESENTE" and "IVA NON ESP" their taxable amount, anything else nothing.
//    For customers a line "A" adds and "D" subtracts, for suppliers the reverse; another
//    side, and an empty amount, add nothing.
// Sums stay exact decimals; wholeEuros() makes them the list's whole euros.
//
// The consolidation has the archive build the list from the same query (ListRowsBlock);
// CounterpartFigures::read brings the list here, where a row the archive refuses is named.

#include "customer_supplier_list/CounterpartKind.h"
#include "customer_supplier_list/SqlText.h"
#include "platform/text/Decimal.h"

#include <QString>
#include <QVariantList>
#include <array>
#include <map>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

class RegistrationWindow;

/// The amounts of a row in the order of ELCLIFOR: IMPONIBILESOGGIMPOSTA, IMPOSTA,
/// NONIMPONIBILE, ESENTE, IMPONIBILEIVANONESP.
using ListAmounts = std::array<text::Decimal, 5>;

/// A sum of figuresQuery: the lines of one classification, one PNOTAMOV column.
struct FigureSum {
    const char* classification;
    const char* column;
};
/// The sums of figuresQuery, in the order of ListAmounts.
inline constexpr std::array<FigureSum, 5> kFigureSums = {{{"IVA NORMALE", "IMPONIBILE"},
                                                          {"IVA NORMALE", "IMPOSTA"},
                                                          {"NON IMPONIB", "IMPONIBILE"},
                                                          {"ESENTE", "IMPONIBILE"},
                                                          {"IVA NON ESP", "IMPONIBILE"}}};

/// The figures of one kind, grouped and ordered by: the code, the counterpart's CF and PI (NULL
/// when it has none or is missing from its table), the year of the document (Y-1, Y or Y+1;
/// the consolidation refuses a window with registrations without a document date before its
/// run), the tag (1 for a credit note tagged "*VAR AP*", else 0); then the number of
/// registrations and the sums of kFigureSums.
SqlText figuresQuery(const RegistrationWindow& window, const CounterpartKind& kind);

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

/// What the log tells of the registrations read.
struct RegistrationCounts {
    /// Registrations by the year of their document (Y-1, Y, Y+1 only).
    std::map<int, qint64> registrationsByYear;
    /// Operations of the list: documents of the year, and tagged credit notes.
    qint64 operations = 0;
    qint64 varApOperations = 0;

    RegistrationCounts& operator+=(const RegistrationCounts& other);
    qint64 registrationsOf(int year) const;
};

struct CounterpartFigures {
    /// The list of the year, in the order of the codes.
    std::vector<ListRow> rows;
    RegistrationCounts counts;

    /// Reads the figures of one kind; throws firebird::Error.
    static CounterpartFigures read(firebird::Transaction& transaction, const RegistrationWindow& window,
                                   const CounterpartKind& kind);
};

} // namespace brivalo::customer_supplier_list
