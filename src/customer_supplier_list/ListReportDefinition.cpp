/*
 * Assembles the standard list report as an LstDocument of nested sections: an A4 portrait layout
 * followed by text objects. Every object sits 15 mm from the left and is 180 mm wide. A heading
 * and a footer have no condition and print on every page. Three blocks each carry a Condition on
 * the page's record that picks the pages they print on. Each block line joins a quoted label to
 * the field expression of its value. The counterpart and totals blocks are generated from the
 * archive's amount columns, so their lines follow those columns' order.
 */
#include "customer_supplier_list/ListReportDefinition.h"

#include "archive/tables/ListTables.h"
#include "platform/print/ReportExpression.h"

#include <utility>
#include <vector>

namespace brivalo::customer_supplier_list {

namespace {

using print::LstDocument;
using print::LstSection;

/// A line of a text object: a label and the expression of its value.
using Line = std::pair<QString, QString>;

// Sizes are written in thousandths of a millimetre: 15 mm becomes "15000" and 296.9 mm becomes
// "296900".
QString millimetres(double mm) {
    return QString::number(qRound(mm * 1000));
}

// Every line is Arial, neither italic nor underlined, with line wrap on; only the size, bold and
// align vary between callers.
void addLine(LstSection& lines, const QString& text, double size, bool bold, int align = 0) {
    LstSection& line = lines.section("Line");
    line.section("Font")
        .add("FaceName", "\"Arial\"")
        .add("Size", QString::number(size))
        .add("Bold", bold ? "True" : "False")
        .add("Italic", "False")
        .add("Underline", "False");
    line.add("Align", QString::number(align)).add("LineWrap", "1").add("Text", text);
}

// Returns the Lines section inside the object's @Lines, where addLine appends its lines. An empty
// condition is written as it is.
LstSection& addTextObject(LstDocument& document, const QString& condition, double top, double height) {
    LstSection& object = document.section("Object");
    object.add("ObjectName", "Text")
        .add("Condition", condition)
        .add("Position/Left", millimetres(15))
        .add("Position/Top", millimetres(top))
        .add("Position/Width", millimetres(180))
        .add("Position/Height", millimetres(height));
    return object.section("@Lines").section("Lines");
}

void addBlock(LstDocument& document, const QString& condition, const std::vector<Line>& lines) {
    // All three blocks take the same rectangle, 40 mm down and 230 mm high, which starts just
    // below the heading (12 mm plus 24 mm ends at 36 mm).
    LstSection& block = addTextObject(document, condition, 40, 230);
    // A line's expression is the quoted label with ": " appended, joined by + to the value
    // expression, e.g. the label Anno followed by the ANNO field.
    for (const auto& [label, value] : lines)
        addLine(block, print::literalExpression(label + ": ") + "+" + value, 10, false);
}

// Maps an amount column to its Italian caption; a column missing from the list is shown under its
// own name.
QString amountLabel(const QString& column) {
    static const std::vector<std::pair<QString, QString>> labels = {
        {"IMPONIBILESOGGIMPOSTA", "Imponibile soggetto a imposta"},
        {"IMPOSTA", "Imposta"},
        {"NONIMPONIBILE", "Non imponibile"},
        {"ESENTE", "Esente"},
        {"IMPONIBILEIVANONESP", "Imponibile con IVA non esposta"}};
    for (const auto& [name, label] : labels)
        if (name == column)
            return label;
    return column;
}

// The dates are assembled inside the report expression from their separate day, month and year
// fields, joined with "/".
std::vector<Line> declarantLines() {
    return {{"Anno", "ANNO"},
            {"Codice fiscale", "SOGGDITTACF"},
            {"Partita IVA", "SOGGDITTAPI"},
            {"Cognome", "SOGGDITTACOGNOME"},
            {"Nome", "SOGGDITTANOME"},
            {"Sesso", "SOGGDITTASESSO"},
            {"Data di nascita",
             "SOGGDITTADATANASCITAGIORNO+\"/\"+SOGGDITTADATANASCITAMESE+\"/\"+SOGGDITTADATANASCITAANNO"},
            {"Comune o stato estero di nascita", "SOGGDITTACOMUNESTATONASCITA"},
            {"Provincia di nascita", "SOGGDITTAPROVINCIANASCITA"},
            {"Denominazione", "SOGGDITTADENOMINAZIONE"},
            {"Comune della sede", "SOGGDITTACOMUNESEDE"},
            {"Provincia della sede", "SOGGDITTAPROVINCIASEDE"},
            {"Codice fiscale del soggetto obbligato", "OBBLIGATOCF"},
            {"Codice fiscale dell'intermediario", "INTERMEDIARIOCF"},
            {"Numero di iscrizione all'albo del C.A.F.", "INTERMEDIARIOISCRCAF"},
            {"Impegno alla presentazione", "INTERMEDIARIOIMPEGNOPRES"},
            {"Data dell'impegno", "INTERMEDIARIODATAIMPEGNOGIORNO+\"/\"+INTERMEDIARIODATAIMPEGNOMESE+\"/\"+"
                                  "INTERMEDIARIODATAIMPEGNOANNO"}};
}

// The progressive and the two codes come first. Then comes one line per amount column, then one
// per matching VARAP column, both in the order of elcliforAmountColumns.
std::vector<Line> counterpartLines() {
    std::vector<Line> lines = {
        {"Progressivo", "PROGRESSIVO"}, {"Codice fiscale", "CODICEFISCALE"}, {"Partita IVA", "PARTITAIVA"}};
    for (const QString& column : archive::elcliforAmountColumns())
        lines.emplace_back(amountLabel(column), column);
    for (const QString& column : archive::elcliforAmountColumns())
        lines.emplace_back("Note di variazione: " + amountLabel(column).toLower(), column + "VARAP");
    return lines;
}

std::vector<Line> totalsLines() {
    std::vector<Line> lines;
    for (const auto& [type, who] :
         {std::pair{QString("CLI"), QString("clienti")}, {QString("FOR"), QString("fornitori")}}) {
        // elcftotColumns is indexed as the count first, then the amounts of the year, then the
        // credit-note amounts. With five amount columns that means index 0, then 1 to 5, then 6 to
        // 10.
        const QStringList columns = archive::elcftotColumns(type);
        lines.emplace_back("Numero dei " + who, columns.first());
        const auto& amounts = archive::elcliforAmountColumns();
        for (int i = 0; i < amounts.size(); ++i)
            lines.emplace_back(amountLabel(amounts[i]) + " (" + who + ")", columns[1 + i]);
        for (int i = 0; i < amounts.size(); ++i)
            lines.emplace_back("Note di variazione: " + amountLabel(amounts[i]).toLower() + " (" + who + ")",
                               columns[1 + int(amounts.size()) + i]);
    }
    return lines;
}

} // namespace

LstDocument standardListReportDefinition() {
    LstDocument document;
    document.section("Layout")
        .add("xSize", millimetres(210))
        .add("ySize", millimetres(296.9))
        .add("Orientation", "1");
    // The heading's first line is a fixed literal; its second is the page's TITOLO field.
    LstSection& heading = addTextObject(document, {}, 12, 24);
    addLine(heading, print::literalExpression("Elenco clienti e fornitori"), 14, true, 1);
    addLine(heading, "TITOLO", 12, true, 1);
    addBlock(document, "NUMEROPAGINA=\"1\"", declarantLines());
    addBlock(document, "TIPO<>\"\"", counterpartLines());
    addBlock(document, "TITOLO=\"DATI RIEPILOGATIVI\"", totalsLines());
    LstSection& footer = addTextObject(document, {}, 280, 8);
    addLine(footer, "\"Pagina \"+Page$()+\" di \"+TotalPages$()", 9, false, 1);
    return document;
}

} // namespace brivalo::customer_supplier_list
