#pragma once
// The list of the year of one kind of counterpart written by the archive itself, in one
// statement and one reading of the journal: an EXECUTE BLOCK runs figuresQuery and, as
// CounterpartFigures::read does with its rows,
//  - counts the registrations by the year of their document (Y-1, Y, Y+1);
//  - makes one row of the list from the consecutive figures of Y with the same code,
//    codice fiscale and partita IVA (compared as texts: a missing identifier like an empty
//    one, blanks at the end counting), the documents of the year apart from the tagged
//    credit notes;
//  - numbers the rows 1, 2, 3 ... in their order, rounds their sums to whole euros (to cents,
//    then to units, halves away from zero, as wholeEuros) and inserts them into ELCLIFOR
//    with the values ListRow::storedValues gives.
// So no row travels between the archive and the library. The statement is all or nothing:
// when the archive refuses a row it leaves no row of the list, and the caller reads the list
// with CounterpartFigures to name the row.

#include "customer_supplier_list/CounterpartFigures.h"
#include "customer_supplier_list/SqlText.h"

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

class RegistrationWindow;

/// The block of `kind` for the year of `window`; it returns one row: the registrations with
/// a document of Y-1, of Y and of Y+1, the operations and the tagged credit notes of the list.
SqlText listRowsBlock(const RegistrationWindow& window, const CounterpartKind& kind);

/// Runs the block in the transaction and returns its counts; throws firebird::Error.
RegistrationCounts writeListRows(firebird::Transaction& transaction, const RegistrationWindow& window,
                                 const CounterpartKind& kind);

} // namespace brivalo::customer_supplier_list
