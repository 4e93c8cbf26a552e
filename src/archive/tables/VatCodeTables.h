#pragma once
// What the VAT code window and the VAT code acquisition keep beside the acquired CODIVA:
// the 2017 nature of a VAT code (CODIVA.CLASSSP2017, registered in Spesometro2017Tables),
// which the host's own archives lack until the VAT code window adds it, and the two fields
// the window adds to the host's Paradox table "CODIVA.DB" so that the host keeps the nature
// too (EsclComunicazIva, ClassSp2017). The VAT code acquisition copies the host's nature
// into the archive with the row, so a table acquired again keeps it.

#include "archive/ArchiveSchema.h"
#include "archive/tables/Spesometro2017Tables.h"
#include "platform/paradox/Field.h"

#include <QString>
#include <QStringList>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::archive {

/// Whether the archive's CODIVA has the column (read in the system tables on `transaction`).
/// Throws firebird::Error.
bool codivaHasNatureColumn(firebird::Transaction& transaction);
/// "ALTER TABLE CODIVA ADD CLASSSP2017" with the type new archives create the column with,
/// committed. Throws firebird::Error (the transaction is then rolled back).
void addCodivaNatureColumn(firebird::Transaction& transaction);

/// CODIVA's INSERT as the VAT code acquisition writes it when the host keeps the nature:
/// the ten columns of CODIVA, then CLASSSP2017 from the host's field ClassSp2017.
const TableDefinition& codivaWithNatureTable();

/// The fields the VAT code window adds to the host's CODIVA.DB when they are missing.
paradox::Field hostExclusionField(); // EsclComunicazIva, short integer
paradox::Field hostNatureField();    // ClassSp2017, alpha 10
/// Their names, in the order they are added.
QStringList hostVatCodeFields();

/// The classifications of a VAT code for the customer and supplier lists (CLASSIFICAZIONE).
QStringList vatClassifications();
/// The 2017 natures (CLASSSP2017), the empty one first, and the meaning shown beside each.
QStringList vatNatures();
QStringList vatNatureMeanings();

} // namespace brivalo::archive
