#include "spesometro_2011/SinglesBlock.h"

#include "spesometro_2011/SpesometroSql.h"

namespace brivalo::spesometro_2011 {

namespace {

// The block's variables: a candidate's columns, in the order of the candidates' SELECT, and
// the amounts. Amounts have the archive's two decimals, the sums' own type.
const char* const kDeclarations = "DECLARE CODICEINTERNO TYPE OF COLUMN PNOTA.CODICEINTERNO;\n"
                                  "DECLARE TIPO VARCHAR(1);\n"
                                  "DECLARE NREGISTRAZIONE TYPE OF COLUMN PNOTA.NREGISTRAZIONE;\n"
                                  "DECLARE DATAREGISTRAZIONE TYPE OF COLUMN PNOTA.DATAREGISTRAZIONE;\n"
                                  "DECLARE NDOCUMENTO TYPE OF COLUMN PNOTA.NDOCUMENTO;\n"
                                  "DECLARE CF TYPE OF COLUMN CLIENTI.CF;\n"
                                  "DECLARE PI TYPE OF COLUMN CLIENTI.PI;\n"
                                  "DECLARE PIESTERA TYPE OF COLUMN CLIENTI.PIESTERA;\n"
                                  "DECLARE LATO INTEGER;\n"
                                  "DECLARE SEGNO INTEGER;\n"
                                  "DECLARE IMPORTO NUMERIC(18,2);\n"
                                  "DECLARE IMPOSTA NUMERIC(18,2);\n"
                                  "DECLARE NOTEIMPORTO NUMERIC(18,2);\n"
                                  "DECLARE NOTEIMPOSTA NUMERIC(18,2);\n"
                                  "DECLARE SCRITTE BIGINT = 0;\n";

const char* const kCandidateVariables = ": CODICEINTERNO,: TIPO,: NREGISTRAZIONE,: DATAREGISTRAZIONE,"
                                        ": NDOCUMENTO,: CODICECLIENTE,: CODICEFORNITORE,: CF,: PI,"
                                        ": PIESTERA,: LATO,: SEGNO";

// The amounts of the current candidate, its side applied.
QString amounts(bool linkedCreditNotes) {
    QString text = sql::creditMinusDebitSums(": CODICEINTERNO") + "\nINTO : IMPORTO,: IMPOSTA;\n";
    if (linkedCreditNotes) {
        text += sql::linkedCreditNoteSums(": CODICEINTERNO") + "\nINTO : NOTEIMPORTO,: NOTEIMPOSTA;\n";
        return text + "IMPORTO=LATO*(COALESCE(IMPORTO,0)+COALESCE(NOTEIMPORTO,0));\n"
                      "IMPOSTA=LATO*(COALESCE(IMPOSTA,0)+COALESCE(NOTEIMPOSTA,0));\n";
    }
    return text + "IMPORTO=LATO*COALESCE(IMPORTO,0);\nIMPOSTA=LATO*COALESCE(IMPOSTA,0);\n";
}

// The row of the current candidate, and its notice when it has no identifiers.
QString declaration(bool resident) {
    const QString values = ": TIPO,: NREGISTRAZIONE,: DATAREGISTRAZIONE,";
    const QString rest = ": SEGNO*: IMPORTO,: SEGNO*: IMPOSTA,1,COALESCE(: NDOCUMENTO,''));\n";
    if (resident)
        return "INSERT INTO ELRESFATT(ANNO,TIPO,PROGRESSIVO,DATA,CODICEFISCALE,PARTITAIVA,IMPORTO,IMPOSTA,"
               "PAGAMENTO,NFATTURA)\nVALUES(CAST(? AS VARCHAR(4))," +
               values + ": CF,: PI," + rest +
               "SCRITTE=SCRITTE+1;\nIF ((CF IS NULL)AND(PI IS NULL)) THEN SUSPEND;\n";
    return "INSERT INTO ELESTFATT_BL(ANNO,TIPO,PROGRESSIVO,DATA,PARTITAIVAESTERA,IMPORTO,IMPOSTA,PAGAMENTO,"
           "NFATTURA)\nVALUES(CAST(? AS VARCHAR(4))," +
           values + ": PIESTERA," + rest + "SCRITTE=SCRITTE+1;\nIF (PIESTERA IS NULL) THEN SUSPEND;\n";
}

} // namespace

BoundSql singlesBlock(const SinglesBlockParts& parts) {
    BoundSql body("RETURNS (CODICECLIENTE TYPE OF COLUMN PNOTA.CODICECLIENTE,"
                  "CODICEFORNITORE TYPE OF COLUMN PNOTA.CODICEFORNITORE,RIGHE BIGINT)\nAS");
    body.add(kDeclarations);
    body.add("BEGIN\nFOR");
    body.add(parts.candidates);
    body.add(QString("INTO ") + kCandidateVariables + "\nDO BEGIN");
    body.add(amounts(parts.linkedCreditNotes));
    body.add("IF (IMPORTO>=?) THEN BEGIN", {QVariant::fromValue(parts.limit)});
    body.add(declaration(parts.resident), {parts.year});
    body.add("END\nEND\n"
             // The last row: the number of rows written.
             "CODICECLIENTE=NULL;\nCODICEFORNITORE=NULL;\nRIGHE=SCRITTE;\nSUSPEND;\nEND");
    return BoundSql::block(body);
}

} // namespace brivalo::spesometro_2011
