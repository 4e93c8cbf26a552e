#pragma once
// The counterparts of the polyvalent communication of one year and the values of their
// elements, read from the consolidated tables and SPEINFO:
//  - quadro FA: the residents of ELRESFATT of the year, each counterpart once, keyed by its
//    VAT number when it has one, else by its fiscal code ("NO PI CF" is the fuel-card group).
//    A counterpart is declared when its SPEINFO rows of the year as customer or as supplier
//    (resident rows, on the columns of its VAT number or of its fiscal code) add up,
//    truncated to whole units, to a taxable amount or a VAT above 0. Its values are the
//    counts of its rows and the sums of its invoices (FTONC "F") and credit notes ("N") as
//    customer and as supplier, on the columns of its key;
//  - quadro BL: the foreign VAT numbers of ELESTFATT_BL of the year, each once, whose
//    non-resident SPEINFO rows of the year add up to a taxable amount or a VAT above 0; the
//    name, city, country and address of the first customer holding the number (else of the
//    first supplier); the signed sums (invoices positive, every other row negative).
// SPEINFO is read once per column with every sum grouped by counterpart, and only the rows
// whose registration date falls in the year count. The order is that of the consolidated
// tables' identifiers. Every value is bound; the archive is only read.

#include "platform/files/RecordLayout.h"

#include <QString>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2013 {

/// The elements' values of one counterpart (names of nsp::value): only the elements to write.
using CounterpartValues = files::FieldValues;

struct PolyvalentCounterparts {
    std::vector<CounterpartValues> fa;
    std::vector<CounterpartValues> bl;
};

class PolyvalentSelection {
public:
    /// `onlyCustomersWithVatNumber` is the window's option: counterparts without VAT number are
    /// neither selected nor valued through their rows as customer.
    PolyvalentSelection(firebird::Transaction& transaction, const QString& year,
                        bool onlyCustomersWithVatNumber);

    /// Throws firebird::Error.
    std::vector<CounterpartValues> quadroFA() const;
    std::vector<CounterpartValues> quadroBL() const;

private:
    firebird::Transaction& m_transaction;
    QString m_year;
    bool m_onlyCustomersWithVatNumber;
};

} // namespace brivalo::spesometro_2013
