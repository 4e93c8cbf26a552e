/*
 * Builds a SQL block that loops over the candidate registrations and computes each one's signed
 * amounts. It inserts those reaching the limit into ELRESFATT, ELESTFATT_BL or both. The block
 * suspends a row for each written registration whose counterpart lacks identifiers, with QUADROBL
 * saying which table the row went to. A final row carries nulls and the counts written. Markers
 * bind in text order: those of parts.candidates, then the limit, then the year twice.
 */
#include "spesometro_2011/SinglesBlock.h"

#include "spesometro_2011/SpesometroSql.h"

namespace brivalo::spesometro_2011 {

namespace {

// The block's variables: a candidate's columns, in the order of the candidates' SELECT, the
// amounts (the archive's two decimals, the type of their sums) and the rows written.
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
                                  "DECLARE RESIDENTE INTEGER;\n"
                                  "DECLARE BL INTEGER;\n"
                                  "DECLARE IMPORTO NUMERIC(18,2);\n"
                                  "DECLARE IMPOSTA NUMERIC(18,2);\n"
                                  "DECLARE NOTEIMPORTO NUMERIC(18,2);\n"
                                  "DECLARE NOTEIMPOSTA NUMERIC(18,2);\n"
                                  "DECLARE SCRITTE BIGINT=0;\n"
                                  "DECLARE SCRITTEQUADROBL BIGINT=0;\n";

// The fourteen targets must match the columns of the candidates' SELECT one to one and in order.
// CODICECLIENTE and CODICEFORNITORE are the block's output parameters, not declared variables.
const char* const kCandidateVariables = ": CODICEINTERNO,: TIPO,: NREGISTRAZIONE,: DATAREGISTRAZIONE,"
                                        ": NDOCUMENTO,: CODICECLIENTE,: CODICEFORNITORE,: CF,: PI,"
                                        ": PIESTERA,: LATO,: SEGNO,: RESIDENTE,: BL";

// The amounts of the current candidate, its side applied.
QString amounts(bool linkedCreditNotes) {
    // The sums may be null when no line counts, so COALESCE turns them into 0 before LATO is
    // applied.
    QString text = sql::creditMinusDebitSums(": CODICEINTERNO") + "\nINTO : IMPORTO,: IMPOSTA;\n";
    if (linkedCreditNotes) {
        text += sql::linkedCreditNoteSums(": CODICEINTERNO") + "\nINTO : NOTEIMPORTO,: NOTEIMPOSTA;\n";
        // Linked credit notes are added before the side is applied: with LATO -1, IMPORTO 100 and
        // NOTEIMPORTO -20, IMPORTO becomes -80.
        return text + "IMPORTO=LATO*(COALESCE(IMPORTO,0)+COALESCE(NOTEIMPORTO,0));\n"
                      "IMPOSTA=LATO*(COALESCE(IMPOSTA,0)+COALESCE(NOTEIMPOSTA,0));\n";
    }
    return text + "IMPORTO=LATO*COALESCE(IMPORTO,0);\nIMPOSTA=LATO*COALESCE(IMPOSTA,0);\n";
}

// The candidate's rows: in ELRESFATT when resident, in ELESTFATT_BL when of the quadro BL,
// each with its notice when the counterpart has no identifiers. The markers are the year.
QString declarations() {
    // Both inserts share these pieces. SEGNO multiplies the amounts only when they are written,
    // after the limit test.
    const QString common = ": TIPO,: NREGISTRAZIONE,: DATAREGISTRAZIONE,";
    const QString signedAmounts = ": SEGNO*: IMPORTO,: SEGNO*: IMPOSTA,1,COALESCE(: NDOCUMENTO,''));\n";
    // A candidate that is both resident and of the quadro BL gets a row in each table and adds to
    // both counters. The suspended rows carry QUADROBL 0 for ELRESFATT and 1 for ELESTFATT_BL.
    return "IF (RESIDENTE=1) THEN BEGIN\n"
           "INSERT INTO ELRESFATT(ANNO,TIPO,PROGRESSIVO,DATA,CODICEFISCALE,PARTITAIVA,IMPORTO,IMPOSTA,"
           "PAGAMENTO,NFATTURA)\nVALUES(CAST(? AS VARCHAR(4))," +
           common + ": CF,: PI," + signedAmounts +
           "SCRITTE=SCRITTE+1;\n"
           "IF ((CF IS NULL)AND(PI IS NULL)) THEN BEGIN QUADROBL=0; SUSPEND; END\n"
           "END\n"
           "IF (BL=1) THEN BEGIN\n"
           "INSERT INTO ELESTFATT_BL(ANNO,TIPO,PROGRESSIVO,DATA,PARTITAIVAESTERA,IMPORTO,IMPOSTA,PAGAMENTO,"
           "NFATTURA)\nVALUES(CAST(? AS VARCHAR(4))," +
           common + ": PIESTERA," + signedAmounts +
           "SCRITTEQUADROBL=SCRITTEQUADROBL+1;\n"
           "IF (PIESTERA IS NULL) THEN BEGIN QUADROBL=1; SUSPEND; END\n"
           "END\n";
}

} // namespace

BoundSql singlesBlock(const SinglesBlockParts& parts) {
    BoundSql body("RETURNS (CODICECLIENTE TYPE OF COLUMN PNOTA.CODICECLIENTE,"
                  "CODICEFORNITORE TYPE OF COLUMN PNOTA.CODICEFORNITORE,QUADROBL INTEGER,"
                  "RIGHE BIGINT,RIGHEQUADROBL BIGINT)\nAS");
    body.add(kDeclarations);
    body.add("BEGIN\nFOR");
    body.add(parts.candidates);
    // Candidates that are neither resident nor of the quadro BL are skipped before any amount is
    // queried.
    body.add(QString("INTO ") + kCandidateVariables + "\nDO IF ((RESIDENTE=1)OR(BL=1)) THEN BEGIN");
    body.add(amounts(parts.linkedCreditNotes));
    // The limit is compared with the amount after LATO and before SEGNO: with a limit of 3000, an
    // IMPORTO of 2999.99 writes nothing.
    body.add("IF (IMPORTO>=?) THEN BEGIN", {QVariant::fromValue(parts.limit)});
    body.add(declarations(), {parts.year, parts.year});
    // After the loop, one last row reports SCRITTE and SCRITTEQUADROBL; counterpart columns and
    // QUADROBL are set to null so this row can be told apart.
    body.add("END\nEND\n"
             // The last row: the rows written.
             "CODICECLIENTE=NULL;\nCODICEFORNITORE=NULL;\nQUADROBL=NULL;\n"
             "RIGHE=SCRITTE;\nRIGHEQUADROBL=SCRITTEQUADROBL;\nSUSPEND;\nEND");
    return BoundSql::block(body);
}

} // namespace brivalo::spesometro_2011
