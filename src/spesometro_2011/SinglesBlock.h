#pragma once
// The block that declares the registrations of a single phase inside the archive, in one
// statement: for each candidate registration it reads the lines once for both sums (and the
// credit notes linked to it, when there are any), inserts the row of ELRESFATT or
// ELESTFATT_BL when the amount reaches the limit, and returns the counterparts of the rows it
// wrote without identifiers (for the memo's notices), then the number of rows it wrote.
//
// The candidates are a SELECT of, in this order: P.CODICEINTERNO, TIPO, NREGISTRAZIONE,
// DATAREGISTRAZIONE, NDOCUMENTO, CODICECLIENTE, CODICEFORNITORE, CF, PI, PIESTERA (the
// declared counterpart's identifiers, NULL when empty), LATO (1 for a customer, -1 for a
// supplier) and SEGNO (-1 for a credit note). The block's rows, in the candidates' order, are
// those of the statement it replaces: INSERT ... SELECT of the candidates whose amount
// LATO * (lines + linked credit notes) reaches the limit, with SEGNO applied.

#include "platform/text/Decimal.h"
#include "spesometro_2011/BoundSql.h"

namespace brivalo::spesometro_2011 {

struct SinglesBlockParts {
    bool resident = true;           ///< ELRESFATT (else ELESTFATT_BL)
    BoundSql candidates;            ///< the SELECT described above
    QString year;                   ///< ANNO of the rows
    text::Decimal limit;            ///< the least amount declared
    bool linkedCreditNotes = false; ///< whether SPEINFO links credit notes to registrations
};

/// The EXECUTE BLOCK; its result rows are (CODICECLIENTE, CODICEFORNITORE, RIGHE): RIGHE is
/// NULL on the rows of the counterparts without identifiers, and the number of rows written
/// on the last row.
BoundSql singlesBlock(const SinglesBlockParts& parts);

} // namespace brivalo::spesometro_2011
