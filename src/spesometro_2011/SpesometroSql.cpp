/*
 * Builds the SQL fragments shared by the spesometro statements, either as plain text or as
 * BoundSql whose values go to markers. Small helpers qualify a column with an alias, test whether
 * a line's VAT code counts, and sum lines signed by DAREAVERE. The exported functions combine
 * these into resident and quadro BL tests, date and exclusion filters, and subqueries over
 * PNOTAMOV returning one or two sums.
 */
#include "spesometro_2011/SpesometroSql.h"

namespace brivalo::spesometro_2011::sql {

namespace {

// An empty alias leaves the bare column name, which the filters on CLIENTI and FORNITO's own
// columns use.
QString column(const QString& alias, const QString& name) {
    return alias.isEmpty() ? name : alias + "." + name;
}

// The subquery drops NULL codes because a NULL in a NOT IN list would keep the test from ever
// being true. A NULL line code is excluded by its own test.
QString vatCodeCounts(const QString& alias) {
    const QString code = column(alias, "CODICEIVA");
    return "(" + code + " IS NOT NULL)AND(" + code + "<>'0')AND(" + code +
           " NOT IN (SELECT X.CODICEIVA FROM SPECODIVAES X WHERE X.CODICEIVA IS NOT NULL))";
}

// A CASE without ELSE gives NULL for any other DAREAVERE value, and SUM skips NULLs. Lines A 100,
// D 30 and X 5 sum to 70; with no lines the result is NULL.
QString signedSum(const QString& alias, const QString& name) {
    const QString value = column(alias, name);
    return "SUM(CASE " + column(alias, "DAREAVERE") + " WHEN 'A' THEN " + value + " WHEN 'D' THEN -" + value +
           " END)";
}

// The lines of a registration whose VAT code counts.
QString countingLines(const QString& registrationCode) {
    return " FROM PNOTAMOV M WHERE (M.CODICEREGISTRAZIONE=" + registrationCode + ")AND" + vatCodeCounts("M");
}

// The lines that count of the credit notes SPEINFO links to a registration.
QString linkedCreditNoteLines(const QString& registrationCode) {
    // Each credit note is found through its SPEINFO row (alias N), and its PNOTAMOV lines are read
    // by the note's own registration code.
    return " FROM SPEINFO N JOIN PNOTAMOV M ON (N.CODICEREGISTRAZIONE=M.CODICEREGISTRAZIONE)"
           " WHERE (N.TIPODOC='N')AND(N.NCSCALCODICEREGISTRAZIONE=" +
           registrationCode + ")AND" + vatCodeCounts("M");
}

} // namespace

// The resulting shape is (both null) OR (country IT/ITA) OR [country = fuel code] OR (nation among
// the four names). The fuel code is bound upper-cased and compared with the upper-cased column, so
// letter case does not matter. An empty fuel code adds no term.
BoundSql residentCounterpart(const QString& alias, const QString& fuelCardCode) {
    const QString paese = column(alias, "CODICEPAESE");
    const QString nazione = column(alias, "NAZIONE");
    BoundSql s("(((" + paese + " IS NULL)AND(" + nazione + " IS NULL))OR");
    // COALESCE keeps the test true or false (never unknown), so that it can be negated.
    s.add("(UPPER(COALESCE(" + paese + ",'')) IN ('IT','ITA'))OR");
    if (!fuelCardCode.isEmpty())
        s.add("(UPPER(COALESCE(" + paese + ",''))=?)OR", {fuelCardCode.toUpper()});
    s.add("(UPPER(COALESCE(" + nazione + ",'')) IN ('ITALIA','ITALY','ITA','IT')))");
    return s;
}

// Only the supplier side gets the fuel-card code. A registration without a customer sees NULLs on
// C, which count as resident, so the supplier side alone decides.
BoundSql residentRegistration(const QString& fuelCardCode) {
    BoundSql s("(");
    s.add(residentCounterpart("C"));
    s.add("AND");
    s.add(residentCounterpart("F", fuelCardCode));
    s.add(")");
    return s;
}

QString journalJoins(bool withSpeinfo) {
    QString joins = "FROM PNOTA P LEFT JOIN CLIENTI C ON (P.CODICECLIENTE=C.CODICE)\n"
                    "LEFT JOIN FORNITO F ON (P.CODICEFORNITORE=F.CODICE)";
    if (withSpeinfo)
        joins += "\nLEFT JOIN SPEINFO S ON (P.CODICEINTERNO=S.CODICEREGISTRAZIONE)";
    return joins;
}

QString namesACounterpart() {
    return "((P.CODICECLIENTE IS NOT NULL)OR(P.CODICEFORNITORE IS NOT NULL))";
}

// Customers qualify with either a VAT number or a fiscal code, while residentSupplierFilter
// demands a VAT number.
BoundSql italianCustomerFilter() {
    BoundSql s("WHERE ");
    s.add(residentCounterpart(""));
    s.add("AND((PI IS NOT NULL)OR(CF IS NOT NULL))");
    s.add("AND((INFO13 IS NULL)OR(INFO13<>'NOSPESOMETRO'))");
    return s;
}

BoundSql residentSupplierFilter() {
    BoundSql s("WHERE ");
    s.add(residentCounterpart(""));
    s.add("AND(PI IS NOT NULL)");
    s.add("AND((INFO11 IS NULL)OR(INFO11<>'NOSPESOMETRO'))");
    return s;
}

// The table name is spliced into the text, not bound. The mark column is INFO13 for CLIENTI and
// INFO11 for any other table.
BoundSql blackListCodes(const QString& table, const QStringList& countryCodes, bool excludeMarked) {
    BoundSql s("SELECT CODICE FROM " + table + " WHERE (COALESCE(PIESTERA,'')<>'')AND");
    s.add(BoundSql::in("CODICEPAESE", countryCodes));
    if (excludeMarked)
        s.add(QString("AND(COALESCE(%1,'')<>'NOSPESOMETRO')").arg(table == "CLIENTI" ? "INFO13" : "INFO11"));
    return s;
}

// Only the customer's INFO13 mark can be excluded here; the supplier's INFO11 is not tested,
// unlike in blackListCodes.
BoundSql nonResidentRegistration(const QStringList& countryCodes, bool excludeMarkedCustomers) {
    // On the joined customer and supplier (one row per code), the same as asking whether
    // the code is among the quadro BL counterparts, without a lookup per registration.
    BoundSql s("(((COALESCE(C.PIESTERA,'')<>'')AND");
    s.add(BoundSql::in("C.CODICEPAESE", countryCodes));
    if (excludeMarkedCustomers)
        s.add("AND(COALESCE(C.INFO13,'')<>'NOSPESOMETRO')");
    s.add(")OR((COALESCE(F.PIESTERA,'')<>'')AND");
    s.add(BoundSql::in("F.CODICEPAESE", countryCodes));
    s.add("))");
    return s;
}

BoundSql registrationDates(const QDate& from, const QDate& to, const QString& alias) {
    const QString date = column(alias, "DATAREGISTRAZIONE");
    return BoundSql("(" + date + ">=?)AND(" + date + "<=?)", {from, to});
}

QString customerNotMarked() {
    return "(COALESCE(C.INFO13,'')<>'NOSPESOMETRO')";
}

// Three conditions are joined with AND. The register test concatenates type and number: type "v",
// number "1" gives "V1" after UPPER, matched against list entries also upper-cased. An empty list
// adds no IN test at all.
BoundSql notExcluded(const QStringList& excludedRegisters, const QString& alias) {
    BoundSql s("(UPPER(COALESCE(" + column(alias, "CAUSALE") +
               ",'')) NOT IN (SELECT UPPER(E.CAUSALE) FROM SPECAUES E WHERE E.CAUSALE IS NOT NULL))");
    if (!excludedRegisters.isEmpty()) {
        QStringList upper;
        for (const QString& r : excludedRegisters)
            upper << r.toUpper();
        s.add("AND(NOT");
        s.add(BoundSql::in("UPPER(COALESCE(" + column(alias, "TIPOREGISTROIVA") + ",'')||COALESCE(" +
                               column(alias, "NREGISTROIVA") + ",''))",
                           upper));
        s.add(")");
    }
    // CONTAINING is Firebird's case-insensitive substring test.
    s.add("AND(COALESCE(" + column(alias, "DESCRIZIONESUPPLEMENTARE") + ",'') NOT CONTAINING '<NOSP>')");
    return s;
}

// registrationCode is spliced as SQL text, for example P.CODICEINTERNO of the outer query.
QString creditMinusDebit(const QString& columnName, const QString& registrationCode) {
    return "(SELECT " + signedSum("M", columnName) + countingLines(registrationCode) + ")";
}

QString linkedCreditNotes(const QString& columnName, const QString& registrationCode) {
    return "(SELECT " + signedSum("M", columnName) + linkedCreditNoteLines(registrationCode) + ")";
}

// Left without parentheses so it can serve as a whole SELECT ... INTO.
QString creditMinusDebitSums(const QString& registrationCode) {
    return "SELECT " + signedSum("M", "IMPONIBILE") + "," + signedSum("M", "IMPOSTA") +
           countingLines(registrationCode);
}

QString linkedCreditNoteSums(const QString& registrationCode) {
    return "SELECT " + signedSum("M", "IMPONIBILE") + "," + signedSum("M", "IMPOSTA") +
           linkedCreditNoteLines(registrationCode);
}

} // namespace brivalo::spesometro_2011::sql
