/*
 * Builds the ELCLIFOR and ELCFTOT definitions once each, on first call, from columns of fixed SQL
 * type, and hands their getters to the archive schema through one static registration. Every value
 * column name comes from the five amount names, so the table layouts and the lists callers read
 * through elcliforValueColumns and elcftotColumns keep the same order.
 */
#include "archive/tables/ListTables.h"

namespace brivalo::archive {
namespace {

// Counts are integers; amounts are whole euros (they may be negative).
const char* kCount = "INTEGER";
const char* kEuros = "DECIMAL(15,0)";

// Every column here is Fixed, with its SQL type given literally and the second member left empty.
ColumnDefinition fixed(const QString& name, const char* type) {
    return {name, {}, ValueKind::Fixed, type};
}

TableDefinition makeElclifor() {
    TableDefinition t{"ELCLIFOR",
                      {},
                      {},
                      {},
                      {},
                      /*positional*/ true,
                      // the consolidation and the file read a year's rows of one type in
                      // progressive order
                      {"ANNO,TIPO,PROGRESSIVO"},
                      {"ANNO", "TIPO", "PROGRESSIVO"}};
    // These six leading columns, plus the twelve value columns appended below, give ELCLIFOR
    // eighteen columns in all.
    t.columns = {fixed("ANNO", "VARCHAR(4)"), fixed("TIPO", "VARCHAR(1)"), fixed("PROGRESSIVO", kCount),
                 // as wide as the counterpart codes of PNOTA and the codes of CLIENTI and FORNITO
                 fixed("CODICE", "VARCHAR(20)"), fixed("CODICEFISCALE", "VARCHAR(20)"),
                 fixed("PARTITAIVA", "VARCHAR(20)")};
    // Both TOTALEOPERAZIONI and TOTALEOPERAZIONIVARAP match the prefix and become counts; the ten
    // amounts become whole euros.
    for (const QString& column : elcliforValueColumns())
        t.columns.push_back(fixed(column, column.startsWith("TOTALEOPERAZIONI") ? kCount : kEuros));
    return t;
}

TableDefinition makeElcftot() {
    TableDefinition t{"ELCFTOT", {}, {}, {}, {}, /*positional*/ true, {}, {"ANNO"}};
    t.columns = {fixed("ANNO", "VARCHAR(4)")};
    // ANNO, then eleven CLI and eleven FOR columns: twenty-three values in positional order.
    for (const char* type : {"CLI", "FOR"})
        for (const QString& column : elcftotColumns(type))
            t.columns.push_back(fixed(column, column.startsWith("TOTCOMUNICAZIONI") ? kCount : kEuros));
    return t;
}

} // namespace

const QStringList& elcliforAmountColumns() {
    static const QStringList columns = {"IMPONIBILESOGGIMPOSTA", "IMPOSTA", "NONIMPONIBILE", "ESENTE",
                                        "IMPONIBILEIVANONESP"};
    return columns;
}

const QStringList& elcliforVarApAmountColumns() {
    // Built once from the amount list; for example IMPOSTA becomes IMPOSTAVARAP.
    static const QStringList columns = [] {
        QStringList c;
        for (const QString& column : elcliforAmountColumns())
            c << column + "VARAP";
        return c;
    }();
    return columns;
}

const QStringList& elcliforValueColumns() {
    // The callees keep their lists in function-local statics built on their first call, so these
    // lists exist before this concatenation runs.
    static const QStringList columns = QStringList{"TOTALEOPERAZIONI"} + elcliforAmountColumns() +
                                       QStringList{"TOTALEOPERAZIONIVARAP"} + elcliforVarApAmountColumns();
    return columns;
}

// For "FOR": TOTCOMUNICAZIONIFOR, TOTIMPONIBILESOGGIMPOSTAFOR through TOTIMPONIBILEIVANONESPFOR,
// then the same five with V before the type (TOTIMPOSTAVFOR). The list is rebuilt on each call
// because it depends on the type.
QStringList elcftotColumns(const QString& type) {
    QStringList columns{"TOTCOMUNICAZIONI" + type};
    for (const QString& amount : elcliforAmountColumns())
        columns << "TOT" + amount + type;
    for (const QString& amount : elcliforAmountColumns())
        columns << "TOT" + amount + "V" + type;
    return columns;
}

const TableDefinition& elcliforTable() {
    static const TableDefinition t = makeElclifor();
    return t;
}

const TableDefinition& elcftotTable() {
    static const TableDefinition t = makeElcftot();
    return t;
}

namespace {

const TableRegistration kListTables(20, {&elcliforTable, &elcftotTable});

} // namespace

} // namespace brivalo::archive
