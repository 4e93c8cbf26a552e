#pragma once
// The block that declares the registrations of the single phases inside the archive, in one
// statement: for each candidate registration that is resident or of the quadro BL it reads
// the lines once for both sums (and those of the credit notes linked to it, when there are
// any), and when the amount reaches the limit inserts its row of ELRESFATT, of ELESTFATT_BL
// or of both; it returns the counterparts of the rows it wrote without identifiers (for the
// memo's notices), then the number of rows it wrote in each table.
//
// The candidates are a SELECT of, in this order: P.CODICEINTERNO, TIPO, NREGISTRAZIONE,
// DATAREGISTRAZIONE, NDOCUMENTO, CODICECLIENTE, CODICEFORNITORE, CF, PI, PIESTERA (the
// declared counterpart's identifiers, NULL when empty), LATO (1 for a customer, -1 for a
// supplier), SEGNO (-1 for a credit note), RESIDENTE and QUADROBL (1 when the registration
// belongs to the class). Each table receives, in the candidates' order, the rows of an
// INSERT ... SELECT of the candidates of its class whose amount, LATO * (lines + linked
// credit notes), reaches the limit, with SEGNO applied.

#include "platform/text/Decimal.h"
#include "spesometro_2011/BoundSql.h"

namespace brivalo::spesometro_2011 {

struct SinglesBlockParts {
    BoundSql candidates;            ///< the SELECT described above
    QString year;                   ///< ANNO of the rows
    text::Decimal limit;            ///< the least amount declared
    bool linkedCreditNotes = false; ///< whether SPEINFO links credit notes to registrations
};

/// The EXECUTE BLOCK. Its rows are (CODICECLIENTE, CODICEFORNITORE, QUADROBL, RIGHE,
/// RIGHEQUADROBL): first one per row written without identifiers, with QUADROBL 1 for a row
/// of ELESTFATT_BL and the counts NULL; last the rows written in ELRESFATT (RIGHE) and in
/// ELESTFATT_BL (RIGHEQUADROBL).
BoundSql singlesBlock(const SinglesBlockParts& parts);

} // namespace brivalo::spesometro_2011
