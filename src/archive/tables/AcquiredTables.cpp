/*
 * Defines seven archive tables (PNOTA, PNOTAMOV, CLIENTI, FORNITO, CODIVA, PCONTI, CAUSALI) column
 * by column, each column with its SQL type, its value kind and the Paradox field it reads. It then
 * derives each table's source layout from its definition through sourceLayoutOf. Every definition
 * and layout is built once, on the first call of its accessor, and returned by reference to a
 * function-local static; the layouts call the table accessors, so a table is built before its
 * layout. hostNumbers gives sourceLayoutOf the fields whose Paradox type is numeric instead of the
 * type the column kind implies.
 */
#include "archive/tables/AcquiredTables.h"

namespace brivalo::archive {
namespace {

using K = ValueKind;

// SQL types shared by many columns; other types are written out where they are used.
const char* kCode = "VARCHAR(20)";
const char* kShort = "VARCHAR(10)";
const char* kName = "VARCHAR(100)";
const char* kLong = "VARCHAR(255)";
const char* kAmount = "DECIMAL(15,2)";
const char* kDate = "DATE";

ColumnDefinition col(const QString& name, K kind, const char* type, const QString& source = {},
                     const QString& hostType = {}) {
    QString field = source;
    // Fixed columns keep an empty source, so SourceFields gives them -1 and sourceLayoutOf leaves
    // them out of the source layout.
    if (field.isEmpty() && kind != K::Fixed)
        field = name; // the source field has the column's name (compared without regard to case)
    return {name, field, kind, type, hostType};
}

TableDefinition makePnota() {
    TableDefinition t{"PNOTA",
                      "PNOTA\\",
                      "PNOTA.DB",
                      {},
                      {},
                      false,
                      {"DATAREGISTRAZIONE,NREGISTRAZIONE", "CODICEINTERNO"},
                      {"CODICEINTERNO"}};
    // Column names are upper case, and the source names are given in the host's mixed case; the
    // match ignores case. FLAGCLIFOR is Fixed, so it reads no field and its stored value stays an
    // invalid QVariant.
    t.columns = {
        col("DATAREGISTRAZIONE", K::Date, kDate, "DataRegistrazione"),
        col("NREGISTRAZIONE", K::Text, kCode, "NRegistrazione"),
        col("ESERCIZIO", K::Text, kShort, "Esercizio"),
        col("CAUSALE", K::Text, kShort, "Causale"),
        col("DESCRIZIONESUPPLEMENTARE", K::TextAcute, kLong, "DescrizioneSupplementare"),
        col("NDOCUMENTO", K::Text, kCode, "NDocumento"),
        col("DATADOCUMENTO", K::Date, kDate, "DataDocumento"),
        col("TIPOREGISTROIVA", K::Text, kShort, "TipoRegistroIva"),
        col("NREGISTROIVA", K::Text, kShort, "NRegistroIva"),
        col("NPROTOCOLLO", K::Text, kCode, "NProtocollo"),
        col("CODICECLIENTE", K::Text, kCode, "CodiceCliente"),
        col("CODICEFORNITORE", K::Text, kCode, "CodiceFornitore"),
        col("IMPORTO", K::Decimal, kAmount, "Importo"),
        col("IMPONIBILE", K::Decimal, kAmount, "Imponibile"),
        col("DIVISA", K::Text, kShort, "Divisa"),
        // The host's archives keep the exchange rate as a float until the acquisition upgrades it.
        col("CAMBIO", K::Decimal, "DECIMAL(15,3)", "Cambio", "DOUBLE PRECISION"),
        col("PAGAMENTO", K::Text, kShort, "Pagamento"),
        col("NRIGABOLLATO", K::Text, kCode, "NRigaBollato"),
        col("CODICEINTERNO", K::Text, kCode, "CodiceInterno"),
        col("FLAGCLIFOR", K::Fixed, "VARCHAR(1)"),
    };
    return t;
}

TableDefinition makePnotamov() {
    TableDefinition t{"PNOTAMOV",
                      "PNOTA\\PNOTAMOV\\",
                      "PNOTAMOV.DB",
                      {},
                      {},
                      false,
                      {"CODICEREGISTRAZIONE"},
                      {"CODICEREGISTRAZIONE", "NRIGA"}};
    // CODICEREGISTRAZIONE reads the field CodiceInterno, not a field named like itself, and
    // pnotamovSource uses that field as its first key.
    t.columns = {
        col("CODICEREGISTRAZIONE", K::Text, kCode, "CodiceInterno"),
        col("NRIGA", K::Text, kShort, "NRiga"),
        col("CONTO", K::Text, kCode, "Conto"),
        col("DAREAVERE", K::Text, "VARCHAR(1)", "DareAvere"),
        col("IMPONIBILE", K::Decimal, kAmount, "Imponibile"),
        col("CODICEIVA", K::Text, kShort, "CodiceIva"),
        col("IMPOSTA", K::Decimal, kAmount, "Imposta"),
        col("IMPORTOTOTALE", K::Decimal, kAmount, "ImportoTotale"),
        col("DESCRIZIONESUPPLEMENTARE", K::TextAcute, kLong, "DescrizioneSupplementare"),
    };
    return t;
}

// The columns shared by customers and suppliers, in the customers' order; `supplier`
// drops the customer-only ones and moves NOTE as the supplier INSERT has it.
TableDefinition makeCounterparts(bool supplier) {
    TableDefinition t{supplier ? "FORNITO" : "CLIENTI",
                      supplier ? "FORNITO\\" : "CLIENTI\\",
                      supplier ? "FORNITO.DB" : "CLIENTI.DB",
                      {},
                      {},
                      false,
                      {"CODICE"},
                      {"CODICE"}};
    // add keeps a column when the current table's flag is set, and both flags default to true. So
    // AGENTE (true, false) goes only to CLIENTI and MODELLO102 (false, true) only to FORNITO. The
    // empty source makes col fall back to the column name.
    auto add = [&](const QString& name, K kind, const char* type, bool customer = true, bool supp = true) {
        if ((supplier && supp) || (!supplier && customer))
            t.columns.push_back(col(name, kind, type, QString()));
    };
    add("CODICE", K::Key, kCode);
    add("CONTO", K::Text, kCode);
    add("RAGSOC", K::TextAcute, kName);
    add("DESCRIZIONESINTETICA", K::TextAcute, kName);
    add("NATURAGIURIDICA", K::TextAcute, "VARCHAR(40)");
    add("INDIRIZZO", K::TextAcute, kName);
    add("CAP", K::Text, kShort);
    add("CITTA", K::TextAcute, "VARCHAR(60)");
    add("PROVINCIA", K::Text, kShort);
    add("NAZIONE", K::TextAcute, "VARCHAR(40)");
    add("CODICEPAESE", K::Text, kShort);
    add("TIPOPAESE", K::Text, kShort);
    add("TELEFONO1", K::TextAcute, "VARCHAR(30)");
    add("TELEFONO2", K::TextAcute, "VARCHAR(30)");
    add("FAX", K::TextAcute, "VARCHAR(30)");
    add("PI", K::Text, kCode);
    add("CF", K::Text, kCode);
    add("PIESTERA", K::Text, "VARCHAR(30)");
    add("CODICEPAGAMENTO", K::Text, kShort);
    add("CODICEBANCA", K::Text, kShort);
    add("AGENTE", K::Text, kShort, true, false);
    add("TIPOPREZZO", K::Text, kShort, true, false);
    add("PERCSCONTO", K::Decimal, "DECIMAL(9,4)", true, false);
    add("ALLEGATOIVA", K::Text, kShort);
    add("MODELLO101", K::Text, kShort, true, false);
    add("MODELLO102", K::Text, kShort, false, true);
    add("NUMPROTLETTESIVA", K::Text, kCode, true, false);
    add("DATALETTESIVA", K::Date, kDate, true, false);
    add("NUMPROTINTLETTESIVA", K::Text, kCode, true, false);
    add("DATAREGLETTESIVA", K::Date, kDate, true, false);
    add("TIPOIVA", K::Text, kShort, true, false);
    add("CODIVAABITUALE", K::Text, kShort);
    add("SPESEINCASSO", K::Text, kShort, true, false);
    // NOTE is added twice with opposite flags, so each table gets exactly one NOTE: here for
    // customers, and after VETTOREABITUALE for suppliers.
    add("NOTE", K::TextAcute, kLong, true, false); // suppliers write it further on
    add("NUMEROFATTURE", K::Text, kShort);
    // Fifteen amounts, the same in both tables, each DECIMAL(15,2).
    for (const char* amount :
         {"IMPONIBILE", "IMPONIBILESOGGIVA", "IVA", "ESENTE", "NONIMPONIBILE", "NONIMPONIBILE8E2", "ESCLUSO",
          "SALDO", "IMPONIBILEANNOPREC", "IMPSOGGIVAANNOPREC", "IVAANNOPREC", "ESENTEANNOPREC",
          "NONIMPONIBANNOPREC", "NONIMPONIB8E2ANNOPREC", "ESCLUSOANNOPREC"})
        add(amount, K::Decimal, kAmount);
    add("CONTROPARTITAABITUALE", K::Text, kCode);
    add("DATAULTIMOAGGIORNAMENTO", K::Date, kDate);
    add("DESCRIZIONEBANCA", K::TextAcute, kName);
    add("CODICEBANCAABI", K::Text, kShort);
    add("CODICESPORTELLOCAB", K::Text, kShort);
    add("NCONTOCORRENTE", K::Text, "VARCHAR(30)");
    add("ESISTERITENUTAACC", K::Text, kShort, false, true);
    add("CLASSIFICAZIONE1", K::TextAcute, "VARCHAR(40)");
    add("CLASSIFICAZIONE2", K::TextAcute, "VARCHAR(40)");
    // All eight columns with suffix 1 come before those with suffix 2: DRAGSOC1 to DTIPOPAESE1,
    // then DRAGSOC2.
    for (int n : {1, 2}) {
        const QString s = QString::number(n);
        add("DRAGSOC" + s, K::TextAcute, kName);
        add("DINDIRIZZO" + s, K::TextAcute, kName);
        add("DCAP" + s, K::Text, kShort);
        add("DCITTA" + s, K::TextAcute, "VARCHAR(60)");
        add("DPROVINCIA" + s, K::Text, kShort);
        add("DNAZIONE" + s, K::TextAcute, "VARCHAR(40)");
        add("DCODICEPAESE" + s, K::Text, kShort);
        add("DTIPOPAESE" + s, K::Text, kShort);
    }
    add("VETTOREABITUALE", K::Text, kShort, true, false);
    add("NOTE", K::TextAcute, kLong, false, true);
    add("INFO1", K::TextAcute, kName);
    add("INFO2", K::Decimal, kAmount);
    add("INFO3", K::Text, kName);
    add("INFO4", K::Text, kName);
    add("INFO5", K::Text, kName);
    add("INFO6", K::Decimal, kAmount);
    add("INFO7", K::Decimal, kAmount);
    add("INFO8", K::Decimal, kAmount);
    add("INFO9", K::TextAcute, kName);
    add("INFO10", K::TextAcute, kName);
    add("INFO11", K::TextAcute, kName);
    add("INFO12", K::TextAcute, kName, true, false);
    add("INFO13", K::TextAcute, kName, true, false);
    add("CIN", K::Text, kShort);
    add("EMAIL", K::TextAcute, kName);
    // The extra columns are Fixed, so none of them reads a source field; customers get a third
    // one, SOGGETTOPERSONAFISICA.
    t.extraColumns = {col("PFCOGNOME", K::Fixed, "VARCHAR(60)"), col("PFNOME", K::Fixed, "VARCHAR(60)")};
    if (!supplier)
        t.extraColumns.push_back(col("SOGGETTOPERSONAFISICA", K::Fixed, "INTEGER"));
    return t;
}

TableDefinition makeCodiva() {
    TableDefinition t{"CODIVA", "INITAB\\CODIVA\\", "CODIVA.DB", {}, {}, false, {"CODICE"}, {"CODICE"}};
    // Each source name equals its column name up to case. CLASSIFICAZIONE is Fixed and reads no
    // field.
    t.columns = {
        col("CODICE", K::Key, kShort, "Codice"),
        col("TIPOIVA", K::Text, kShort, "TipoIva"),
        col("ALIQUOTA", K::Decimal, "DECIMAL(9,4)", "Aliquota"),
        col("DESCRIZIONERIDOTTA", K::TextAcute, "VARCHAR(60)", "DescrizioneRidotta"),
        col("DESCRIZIONEESTESA", K::TextAcute, kLong, "DescrizioneEstesa"),
        col("PERCINDETRAIBILITA", K::Decimal, "DECIMAL(9,4)", "PercIndetraibilita"),
        col("CODICEIVAVENTILAZIONE", K::Text, kShort, "CodiceIvaVentilazione"),
        col("GESTIONEPLAFOND", K::Text, "VARCHAR(1)", "GestionePlafond"),
        col("ESPORTAZIONECEE", K::Text, "VARCHAR(1)", "EsportazioneCee"),
        col("CLASSIFICAZIONE", K::Fixed, "VARCHAR(20)"),
    };
    return t;
}

TableDefinition makePconti() {
    TableDefinition t{"PCONTI", "PCONTI\\", "PCONTI.DB", {}, {}, true, {}, {"CODICE"}};
    t.columns = {
        col("CODICE", K::Key, kCode, "Codice"),
        col("MASTRO", K::Text, kShort, "Mastro"),
        col("CONTO", K::Text, kShort, "Conto"),
        col("SOTTOCONTO", K::Text, kShort, "SottoConto"),
        col("DESCRIZIONE", K::TextAcute, kName, "Descrizione"),
        col("NATURA", K::Text, kShort, "Natura"),
        col("TIPO", K::Text, kShort, "Tipo"),
        col("DATAULTIMOAGGIORNAMENTO", K::Date, kDate, "DataUltimoAggiornamento"),
        col("PROGRDARE", K::Decimal, kAmount, "ProgrDare"),
        col("PROGRAVERE", K::Decimal, kAmount, "ProgrAvere"),
        col("TOTALEAPDARE", K::Decimal, kAmount, "TotaleApDare"),
        col("TOTALEAPAVERE", K::Decimal, kAmount, "TotaleApAvere"),
        col("SALDOAPERTURADARE", K::Decimal, kAmount, "SaldoAperturaDare"),
        col("SALDOAPERTURAAVERE", K::Decimal, kAmount, "SaldoAperturaAvere"),
    };
    return t;
}

TableDefinition makeCausali() {
    // CODICE and DESCRIZIONE come first; the loops below append the remaining columns in the order
    // written.
    TableDefinition t{"CAUSALI", "INITAB\\CAUSALI\\", "CAUSALI.DB", {}, {}, true, {}, {"CODICE"}};
    t.columns = {col("CODICE", K::Key, kShort, "Codice"),
                 col("DESCRIZIONE", K::TextAcute, kName, "Descrizione")};
    // Each name becomes an upper-case column that reads the mixed-case field: TipoMovimento gives
    // TIPOMOVIMENTO.
    for (const char* f :
         {"TipoMovimento", "TipoRegistroIva", "NRegistroIva", "NumeroProtocollo", "Divisa", "CodicePagamento",
          "DataDocumento", "NumeroDocumento", "NumeroFattura", "Cliente", "Fornitore", "IvaAutomazioni",
          "DaCliFor", "DescrizioneAggiuntiva", "ControlloImporti", "Imponibile"})
        t.columns.push_back(col(QString(f).toUpper(), K::Text, kShort, f));
    // Three columns per n, in the order CONTO, DA, TIPOIMPORTO: CONTO1, DA1, TIPOIMPORTO1, then
    // CONTO2 and so on, 21 columns in all.
    for (int n = 1; n <= 7; ++n) {
        const QString s = QString::number(n);
        t.columns.push_back(col("CONTO" + s, K::TextAcute, kCode, "Conto" + s));
        t.columns.push_back(col("DA" + s, K::Text, kShort, "Da" + s));
        t.columns.push_back(col("TIPOIMPORTO" + s, K::Text, kShort, "TipoImporto" + s));
    }
    t.columns.push_back(col("MOVIMENTACPARTITA", K::Text, kShort, "MovimentaCPartita"));
    t.columns.push_back(col("DESCRIZIONESINTETICA", K::TextAcute, kName, "DescrizioneSintetica"));
    for (const char* f : {"CliForMovPrincipale", "PulsanteScadenzario", "AutoCompDescrSint", "AutoCompNumDoc",
                          "AutoCompSepNumData"})
        t.columns.push_back(col(QString(f).toUpper(), K::Text, kShort, f));
    // This is the last of the table's 47 columns and its only Decimal one.
    t.columns.push_back(col("AUTOCOMPDATADOC", K::Decimal, "DECIMAL(15,4)", "AutoCompDataDoc"));
    return t;
}

// Source fields the host keeps as numbers rather than text.
const QList<paradox::Field>& hostNumbers() {
    using paradox::Field;
    // Names are matched against source fields without regard to case, so PercSconto matches the
    // CLIENTI column PERCSCONTO. Without this list, NRiga, a Text column of VARCHAR(10), would get
    // a 10-character alpha field; listed here it becomes a short integer. Cambio, a Decimal
    // column, becomes a number field instead of currency.
    static const QList<Field> fields = {Field::longInt("CodiceInterno"), Field::longInt("NRegistrazione"),
                                        Field::longInt("NProtocollo"),   Field::shortInt("NRiga"),
                                        Field::longInt("NRigaBollato"),  Field::number("Cambio"),
                                        Field::number("Aliquota"),       Field::number("PercIndetraibilita"),
                                        Field::number("PercSconto"),     Field::number("AutoCompDataDoc")};
    return fields;
}

} // namespace

const TableDefinition& pnotaTable() {
    // A function-local static: it is built on the first call, only once even with concurrent
    // callers, and lives until the program ends.
    static const TableDefinition t = makePnota();
    return t;
}
const TableDefinition& pnotamovTable() {
    static const TableDefinition t = makePnotamov();
    return t;
}
const TableDefinition& clientiTable() {
    // Customers and suppliers come from the same builder and differ only by the flag.
    static const TableDefinition t = makeCounterparts(false);
    return t;
}
const TableDefinition& fornitoTable() {
    static const TableDefinition t = makeCounterparts(true);
    return t;
}
const TableDefinition& codivaTable() {
    static const TableDefinition t = makeCodiva();
    return t;
}
const TableDefinition& pcontiTable() {
    static const TableDefinition t = makePconti();
    return t;
}
const TableDefinition& causaliTable() {
    static const TableDefinition t = makeCausali();
    return t;
}

// Pointers to function-local statics, so they stay valid for the whole run; the order is the same
// as in the registration below.
std::vector<const TableDefinition*> acquiredTables() {
    return {&pnotaTable(),  &pnotamovTable(), &clientiTable(), &fornitoTable(),
            &codivaTable(), &pcontiTable(),   &causaliTable()};
}

const SourceTableLayout& pnotaSource() {
    // The key CodiceInterno, a long integer through hostNumbers, comes first, then the secondary
    // index DataRegistrazione. Every other column follows in order, except FLAGCLIFOR, which is
    // Fixed.
    static const SourceTableLayout layout =
        sourceLayoutOf(pnotaTable(), {"CodiceInterno"}, {"DataRegistrazione"}, hostNumbers());
    return layout;
}
const SourceTableLayout& pnotamovSource() {
    // Two keys: CodiceInterno comes from the CODICEREGISTRAZIONE column, and NRiga from NRIGA as a
    // short integer.
    static const SourceTableLayout layout =
        sourceLayoutOf(pnotamovTable(), {"CodiceInterno", "NRiga"}, {}, hostNumbers());
    return layout;
}
const SourceTableLayout& clientiSource() {
    // The key Codice matches the column CODICE, whose source is its own name, without regard to
    // case.
    static const SourceTableLayout layout = sourceLayoutOf(clientiTable(), {"Codice"}, {}, hostNumbers());
    return layout;
}
const SourceTableLayout& fornitoSource() {
    // None of FORNITO's source fields is in hostNumbers, because PERCSCONTO is customer-only, so
    // all field types come from the column kinds.
    static const SourceTableLayout layout = sourceLayoutOf(fornitoTable(), {"Codice"}, {}, hostNumbers());
    return layout;
}
const SourceTableLayout& codivaSource() {
    // Aliquota and PercIndetraibilita become number fields through hostNumbers instead of
    // currency.
    static const SourceTableLayout layout = sourceLayoutOf(codivaTable(), {"Codice"}, {}, hostNumbers());
    return layout;
}
const SourceTableLayout& pcontiSource() {
    // No PCONTI column reads a field listed in hostNumbers, so every field's type comes from its
    // column's kind.
    static const SourceTableLayout layout = sourceLayoutOf(pcontiTable(), {"Codice"}, {}, hostNumbers());
    return layout;
}
const SourceTableLayout& causaliSource() {
    // The key Codice comes first, then the rest; AutoCompDataDoc becomes a number field through
    // hostNumbers.
    static const SourceTableLayout layout = sourceLayoutOf(causaliTable(), {"Codice"}, {}, hostNumbers());
    return layout;
}

namespace {

// Constructed at static initialization; it takes the accessors themselves, in the same order as
// acquiredTables.
const TableRegistration kAcquiredTables(10, {&pnotaTable, &pnotamovTable, &clientiTable, &fornitoTable,
                                             &codivaTable, &pcontiTable, &causaliTable});

} // namespace

} // namespace brivalo::archive
