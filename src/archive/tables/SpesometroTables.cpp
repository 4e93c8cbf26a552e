/*
 * Defines the five spesometro tables. Each is built once, in a function-local static on first
 * call, from fixed-typed columns, and their getters go to the archive schema through one static
 * registration. Amounts here carry cents (DECIMAL(15,2)), unlike the whole euros of the customer
 * and supplier list, and every code column shares one VARCHAR(20) width. ELRESFATT, ELESTFATT_BL
 * and SPEINFO are not written positionally.
 */
#include "archive/tables/SpesometroTables.h"

namespace brivalo::archive {
namespace {

// Shorthand for a Fixed column of the given SQL type, with an empty second member.
ColumnDefinition col(const QString& name, const char* type) {
    return {name, {}, ValueKind::Fixed, type};
}

// The width shared by the registration, protocol, document, customer and supplier code columns of
// SPEINFO.
const char* kCode = "VARCHAR(20)";
const char* kAmount = "DECIMAL(15,2)";

} // namespace

// ANNO, TIPO and PROGRESSIVO are NOT NULL. PROGRESSIVO is text here (VARCHAR(15)), whereas
// ELCLIFOR keeps it as an INTEGER.
const TableDefinition& elresfattTable() {
    // The columns of the statement the consolidation window runs when the table is missing.
    static const TableDefinition t{"ELRESFATT",
                                   {},
                                   {},
                                   {col("ANNO", "VARCHAR(4) NOT NULL"), col("TIPO", "VARCHAR(1) NOT NULL"),
                                    col("PROGRESSIVO", "VARCHAR(15) NOT NULL"), col("DATA", "DATE"),
                                    col("CODICEFISCALE", "VARCHAR(16)"), col("PARTITAIVA", "VARCHAR(11)"),
                                    col("IMPORTO", kAmount), col("IMPOSTA", kAmount),
                                    col("PAGAMENTO", "INTEGER"), col("NFATTURA", "VARCHAR(15)")},
                                   {},
                                   false,
                                   {"ANNO"}};
    return t;
}

// Same shape as ELRESFATT, with the foreign VAT number (VARCHAR(30)) in place of the tax code and
// VAT number, and a wider NFATTURA (20 against 15).
const TableDefinition& elestfattBlTable() {
    static const TableDefinition t{"ELESTFATT_BL",
                                   {},
                                   {},
                                   {col("ANNO", "VARCHAR(4) NOT NULL"), col("TIPO", "VARCHAR(1) NOT NULL"),
                                    col("PROGRESSIVO", "VARCHAR(15) NOT NULL"), col("DATA", "DATE"),
                                    col("PARTITAIVAESTERA", "VARCHAR(30)"), col("IMPORTO", kAmount),
                                    col("IMPOSTA", kAmount), col("PAGAMENTO", "INTEGER"),
                                    col("NFATTURA", "VARCHAR(20)")},
                                   {},
                                   false,
                                   {"ANNO"}};
    return t;
}

// Twenty-six columns in the main list, with NCSCALCODICEREGISTRAZIONE alone in a second list. ID
// is paired with the generator IDSPEINFOCOUNTER.
const TableDefinition& speinfoTable() {
    // NRGRUPPO is a number, so that the groups order and take their next number numerically.
    static const TableDefinition t{"SPEINFO",
                                   {},
                                   {},
                                   {col("ID", "INTEGER"),
                                    col("TIPODOC", "VARCHAR(1)"),
                                    col("NRGRUPPO", "INTEGER"),
                                    col("NOMEGRUPPO", "VARCHAR(40)"),
                                    col("IMPORTOTOTALEGRUPPO", kAmount),
                                    col("CODREGRIFGRUPPO", kCode),
                                    col("CODICEREGISTRAZIONE", kCode),
                                    col("TIPOREGISTROIVA", "VARCHAR(10)"),
                                    col("NREGISTROIVA", "VARCHAR(10)"),
                                    col("NPROTOCOLLO", kCode),
                                    col("CODICECLIENTE", kCode),
                                    col("CODICEFORNITORE", kCode),
                                    col("NDOCUMENTO", kCode),
                                    col("DATADOCUMENTO", "DATE"),
                                    col("IMPONIBILEDOCUMENTO", kAmount),
                                    col("MODALITAPAGAMENTO", "VARCHAR(1)"),
                                    col("PICLIENTE", kCode),
                                    col("CFCLIENTE", kCode),
                                    col("PIFORNITORE", kCode),
                                    col("CFFORNITORE", kCode),
                                    col("DATAREGISTRAZIONE", "DATE"),
                                    col("FTONC", "VARCHAR(1)"),
                                    col("IMPOSTA", kAmount),
                                    col("NONRESIDENTE_BL", "VARCHAR(1)"),
                                    col("CODICEPAESE_BL", "VARCHAR(100)"),
                                    col("PIESTERA", "VARCHAR(30)")},
                                   {col("NCSCALCODICEREGISTRAZIONE", kCode)},
                                   false,
                                   {"CODICEREGISTRAZIONE", "NRGRUPPO", "NCSCALCODICEREGISTRAZIONE"},
                                   {"ID"},
                                   {kSpeinfoGenerator}};
    return t;
}

const TableDefinition& specauesTable() {
    // A one-column list: the archive keeps nothing else per excluded causale. SPECODIVAES below
    // has the same shape for VAT codes.
    static const TableDefinition t{"SPECAUES", {}, {}, {col("CAUSALE", "VARCHAR(10)")}};
    return t;
}

const TableDefinition& specodivaesTable() {
    static const TableDefinition t{"SPECODIVAES", {}, {}, {col("CODICEIVA", "VARCHAR(10)")}};
    return t;
}

namespace {
// Hands over the five getter functions, in this order, when static objects are initialized.
const TableRegistration kSpesometroTables(30, {&speinfoTable, &specauesTable, &specodivaesTable,
                                               &elresfattTable, &elestfattBlTable});
} // namespace

} // namespace brivalo::archive
