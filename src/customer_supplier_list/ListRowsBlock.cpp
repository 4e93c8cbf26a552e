#include "customer_supplier_list/ListRowsBlock.h"

#include "archive/tables/ListTables.h"
#include "customer_supplier_list/ListAmounts.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "platform/firebird/Statement.h"

#include <QStringList>

namespace brivalo::customer_supplier_list {

namespace {

/// The two groups of a row: the documents of the year (A) and the tagged credit notes (V).
const char* const kGroups[] = {"A", "V"};

/// "RIGA_A0" ... "RIGA_A4": a group's amounts, in the order of kFigureSums.
QString amountVariable(const char* group, size_t index) {
    return QString("RIGA_%1%2").arg(group).arg(index);
}

/// "RIGA_OPERAZIONIA": a group's operations.
QString operationsVariable(const char* group) {
    return QString("RIGA_OPERAZIONI") + group;
}

// The variables: one figure of the query (in the order of its columns), the row being built
// and the rows written. Sums keep the type of the column they add up, so that they stay exact.
QString declarations(const CounterpartKind& kind) {
    const QString code = "TYPE OF COLUMN PNOTA." + kind.codeColumn;
    QStringList lines = {"DECLARE CODICE " + code,
                         "DECLARE CF TYPE OF COLUMN " + kind.table + ".CF",
                         "DECLARE PI TYPE OF COLUMN " + kind.table + ".PI",
                         "DECLARE ANNODOCUMENTO INTEGER",
                         "DECLARE VARAP INTEGER",
                         "DECLARE REGISTRAZIONI BIGINT"};
    for (size_t i = 0; i < kFigureSums.size(); ++i)
        lines << QString("DECLARE S%1 TYPE OF COLUMN PNOTAMOV.%2").arg(i).arg(kFigureSums[i].column);
    lines << "DECLARE RIGA_CODICE " + code << "DECLARE RIGA_CF TYPE OF COLUMN " + kind.table + ".CF"
          << "DECLARE RIGA_PI TYPE OF COLUMN " + kind.table + ".PI";
    for (const char* group : kGroups) {
        lines << "DECLARE " + operationsVariable(group) + " BIGINT";
        for (size_t i = 0; i < kFigureSums.size(); ++i)
            lines << "DECLARE " + amountVariable(group, i) + " TYPE OF COLUMN PNOTAMOV." +
                         kFigureSums[i].column;
    }
    lines << "DECLARE RIGHE INTEGER = 0";
    return lines.join(";\n") + ";";
}

/// Whether two texts differ as the library compares them: NULL as empty, and blanks at the
/// end counting (the archive's own comparison pads the shorter text with blanks).
QString textsDiffer(const QString& a, const QString& b) {
    return QString("(COALESCE(%1,'')<>COALESCE(%2,'') OR COALESCE(CHAR_LENGTH(%1),0)<>"
                   "COALESCE(CHAR_LENGTH(%2),0))")
        .arg(a, b);
}

/// An identifier as stored: NULL when empty.
QString storedCode(const QString& variable) {
    return QString("CASE WHEN CHAR_LENGTH(%1)>0 THEN %1 END").arg(variable);
}

// The INSERT of the row built, numbered RIGHE; its values are those of ListRow::storedValues.
QString insertRow() {
    QStringList columns = {"ANNO", "TIPO", "PROGRESSIVO", "CODICE", "CODICEFISCALE", "PARTITAIVA"};
    columns += archive::elcliforValueColumns();
    QStringList values = {":ANNORIGHE",   ":TIPORIGHE",           ":RIGHE",
                          ":RIGA_CODICE", storedCode(":RIGA_CF"), storedCode(":RIGA_PI")};
    for (const char* group : kGroups) {
        values << ":" + operationsVariable(group);
        for (size_t i = 0; i < kFigureSums.size(); ++i)
            values << "ROUND(ROUND(:" + amountVariable(group, i) + ",2),0)";
    }
    return "INSERT INTO " + archive::elcliforTable().name + " (" + columns.join(",") + ")\nVALUES (" +
           values.join(",") + ");";
}

// A figure of the year: a new row when its counterpart differs from the row's (the row built
// so far written first), then its operations and sums added to its group.
QString addFigureOfTheYear() {
    QStringList start = {"RIGHE=RIGHE+1;", "RIGA_CODICE=CODICE;", "RIGA_CF=CF;", "RIGA_PI=PI;"};
    QStringList add[2];
    for (int g = 0; g < 2; ++g) {
        const char* group = kGroups[g];
        start << operationsVariable(group) + "=0;";
        add[g] << operationsVariable(group) + "=" + operationsVariable(group) + "+REGISTRAZIONI;"
               << QString(g == 0 ? "OPERAZIONI=OPERAZIONI" : "OPERAZIONIVARAP=OPERAZIONIVARAP") +
                      "+REGISTRAZIONI;";
        for (size_t i = 0; i < kFigureSums.size(); ++i) {
            start << amountVariable(group, i) + "=0;";
            add[g] << QString("%1=%1+COALESCE(S%2,0);").arg(amountVariable(group, i)).arg(i);
        }
    }
    return "NELLANNO=NELLANNO+REGISTRAZIONI;\n"
           "IF (RIGHE=0 OR " +
           textsDiffer("RIGA_CODICE", "CODICE") + " OR " + textsDiffer("RIGA_CF", "CF") + " OR " +
           textsDiffer("RIGA_PI", "PI") + ") THEN BEGIN\nIF (RIGHE>0) THEN\n" + insertRow() + "\n" +
           start.join('\n') + "\nEND\nIF (VARAP=1) THEN BEGIN\n" + add[1].join('\n') + "\nEND ELSE BEGIN\n" +
           add[0].join('\n') + "\nEND\n";
}

} // namespace

SqlText listRowsBlock(const RegistrationWindow& window, const CounterpartKind& kind) {
    QStringList figure = {":CODICE", ":CF", ":PI", ":ANNODOCUMENTO", ":VARAP", ":REGISTRAZIONI"};
    for (size_t i = 0; i < kFigureSums.size(); ++i)
        figure << QString(":S%1").arg(i);
    SqlText body("RETURNS (PRIMA BIGINT, NELLANNO BIGINT, DOPO BIGINT, OPERAZIONI BIGINT, "
                 "OPERAZIONIVARAP BIGINT)\nAS");
    body << declarations(kind) << "BEGIN"
         << "PRIMA=0; NELLANNO=0; DOPO=0; OPERAZIONI=0; OPERAZIONIVARAP=0;"
         << "FOR";
    // The query's own values (:DAL, :ANNOPRIMA, ...) become parameters of the block too.
    body.append(figuresQuery(window, kind));
    body << "INTO " + figure.join(",") + " DO BEGIN"
         << "IF (ANNODOCUMENTO=:ANNOPRIMA) THEN PRIMA=PRIMA+REGISTRAZIONI;"
         << "IF (ANNODOCUMENTO=:ANNODOPO) THEN DOPO=DOPO+REGISTRAZIONI;"
         << "IF (ANNODOCUMENTO=:ANNOELENCO) THEN BEGIN" << addFigureOfTheYear() << "END"
         << "END"
         << "IF (RIGHE>0) THEN" << insertRow() << "SUSPEND;"
         << "END";
    // The year as a number, for the figures, and as ANNO and TIPO of the rows: named apart
    // from the query's own values.
    body.bind("ANNOELENCO", window.year())
        .bind("ANNORIGHE", QString::number(window.year()))
        .bind("TIPORIGHE", kind.type);
    return SqlText::block(body);
}

RegistrationCounts writeListRows(firebird::Transaction& transaction, const RegistrationWindow& window,
                                 const CounterpartKind& kind) {
    const auto block = listRowsBlock(window, kind).prepare(transaction);
    block->execute();
    RegistrationCounts counts;
    if (block->next()) {
        const int year = window.year();
        counts.registrationsByYear = {{year - 1, countOf(block->value(0))},
                                      {year, countOf(block->value(1))},
                                      {year + 1, countOf(block->value(2))}};
        counts.operations = countOf(block->value(3));
        counts.varApOperations = countOf(block->value(4));
    }
    block->closeCursor();
    return counts;
}

} // namespace brivalo::customer_supplier_list
