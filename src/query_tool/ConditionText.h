#pragma once
// The texts of the field table's conditions, read as SQL: string literals ('...') and
// quoted names ("...") are never looked into, identifiers are whole words. What the
// composition needs from a condition:
//  - the calculated column after "CALC" (EstraiCalc) and the year/month extraction
//    (EstraiExtract);
//  - whether a text calls an aggregate function (SUM, COUNT, MIN, MAX, AVG followed by "(");
//  - main-table columns qualified with the alias ("XX.IMPORTO"), whole identifiers only;
//  - dates typed day first between apostrophes sent month first;
//  - the literals lifted out as bound values, apostrophes in values stored as "´".

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace brivalo::query_tool {

/// A carriage return and line feed pair, and each lone one, become one blank.
QString lineBreaksToBlanks(QString text);

/// The text after the word CALC (at most 255 characters) up to the ")" that closes a
/// parenthesis opened before it; empty when the condition has no CALC.
QString EstraiCalc(const QString& condition);
/// The whole condition in upper case when it uses EXTRACT, else empty.
QString EstraiExtract(const QString& condition);
/// A procedural calculation (SOMMAPROG, INTEROKVR) the statement leaves out.
bool isProceduralCalc(const QString& calculated);
/// Whether the text calls SUM, COUNT, MIN, MAX or AVG.
bool callsAggregate(const QString& text);
/// The first "(Set)" (any case) becomes ("<table>"."Set").
QString replaceSetMarker(const QString& text, const QString& mainTable);
/// An item without its final " AS name".
QString withoutAlias(const QString& item);

/// Every whole identifier that names one of the columns (without regard to case), is not
/// preceded by "." and is not a function name or an alias after AS, gets `qualifier` + "."
/// in front.
QString qualifyColumns(const QString& text, const QStringList& columns, const QString& qualifier);
/// Dates written day first between apostrophes ('dd/mm/yyyy', also one-digit day or month
/// and two-digit year) are written month first; everything else stays.
QString convertQuotedDates(const QString& text);
/// The identifiers of the text outside literals and quoted names, upper case.
QStringList identifiersOf(const QString& text);
/// Whether the text moves a generator (GEN_ID, NEXT VALUE FOR).
bool movesGenerator(const QString& text);

/// A value as the archive stores text: every apostrophe becomes "´".
QString storedText(QString value);

struct LiftedLiterals {
    QString text;        ///< the condition with each literal replaced by "?"
    QVariantList values; ///< the literals' values, apostrophes stored as "´"
    QString inlineText;  ///< the condition with the same values written as literals
};
/// Takes the string literals out of a condition as bound values.
LiftedLiterals liftLiterals(const QString& text);
/// A text written as an SQL literal ('...' with apostrophes doubled).
QString sqlLiteral(const QString& value);

} // namespace brivalo::query_tool
