/*
 * Describes the fixed-width records of the ART21 file as RecordLayouts: a header, a tail, and two
 * kinds of detail, one keyed by fiscal code and one by VAT number. The first character tells the
 * record kinds apart: "0" for the header, "1" and "2" for the details, "9" for the tail. Each
 * field is a position, a width and the source of its value: a constant, a blank filler, or a named
 * text, date, number or amount. Every layout ends at position 1797 with a closing filler, so all
 * records have the same length.
 */
#include "spesometro_2011/Art21Records.h"

namespace brivalo::spesometro_2011 {

using files::RecordField;
using files::RecordLayout;
namespace field = files::field;

namespace {

// Every amount of the detail records goes through this one treatment, field::amount with
// truncated() and zeros().
files::FieldValue euros(const QString& source) {
    return field::amount(source).truncated().zeros();
}

} // namespace

RecordLayout art21Header(bool withIntermediary) {
    // The fields up to position 269 are the same whether or not an intermediary is named.
    QList<RecordField> fields = {
        {1, 1, field::constant("0")},
        {2, 5, field::constant("ART21")},
        {7, 2, field::constant("47")},
        {9, 1, field::constant("0")},
        {10, 23, field::filler()},
        {33, 16, field::text("SOGGDITTACF")},
        {49, 11, field::text("SOGGDITTAPI")},
        {60, 60, field::text("SOGGDITTADENOMINAZIONE")},
        {120, 40, field::text("SOGGDITTACOMUNESEDE")},
        {160, 2, field::text("SOGGDITTAPROVINCIASEDE")},
        {162, 24, field::text("SOGGDITTACOGNOME")},
        {186, 20, field::text("SOGGDITTANOME")},
        {206, 1, field::text("SOGGDITTASESSO")},
        {207, 8, field::date("SOGGDITTADATANASCITA")},
        {215, 40, field::text("SOGGDITTACOMUNESTATONASCITA")},
        {255, 2, field::text("SOGGDITTAPROVINCIANASCITA")},
        {257, 4, field::text("ANNO")},
        {261, 1, field::constant("0")},
        {262, 4, field::constant("0001")},
        {266, 4, field::constant("0001")},
    };
    // Both branches fill positions 270 to 299: 16+5+1+8 = 30 with an intermediary, or a
    // 30-character filler without one.
    if (withIntermediary)
        fields << RecordField{270, 16, field::text("INTERMEDIARIOCF")}
               << RecordField{286, 5, field::text("INTERMEDIARIOISCRCAF").zeros()}
               << RecordField{291, 1, field::constant("1")}
               << RecordField{292, 8, field::date("INTERMEDIARIODATAIMPEGNO")};
    else
        fields << RecordField{270, 30, field::filler()};
    // 300 + 1498 − 1 = 1797, the last position of every record.
    fields << RecordField{300, 1498, field::filler()};
    return RecordLayout("testata", fields);
}

RecordLayout art21Tail(bool withIntermediary) {
    // The tail repeats the header, including the intermediary choice, with "9" at position 1 and
    // the name "coda".
    return art21Header(withIntermediary).replacing({1, 1, field::constant("9")}, "coda");
}

// Positions 2–17 hold the code, 18–25 the date, 26 the payment, 27–35 the amount, and the filler
// runs from 36 to 1797.
RecordLayout art21FiscalCodeDetail() {
    return RecordLayout("dettaglio per codice fiscale", {
                                                            {1, 1, field::constant("1")},
                                                            {2, 16, field::text("CODICEFISCALE")},
                                                            {18, 8, field::date("DATA")},
                                                            {26, 1, field::number("PAGAMENTO")},
                                                            {27, 9, euros("IMPORTOTOTALE")},
                                                            {36, 1762, field::filler()},
                                                        });
}

// From 56, a 1742-character filler brings this record to the same 1797 positions.
RecordLayout art21VatNumberDetail() {
    return RecordLayout("dettaglio per partita IVA", {
                                                         {1, 1, field::constant("2")},
                                                         {2, 11, field::text("PARTITAIVA")},
                                                         {13, 8, field::date("DATA")},
                                                         {21, 15, field::text("NFATTURA")},
                                                         {36, 1, field::number("PAGAMENTO")},
                                                         {37, 9, euros("IMPORTO")},
                                                         {46, 9, euros("IMPOSTA")},
                                                         {55, 1, field::text("TIPO")},
                                                         {56, 1742, field::filler()},
                                                     });
}

} // namespace brivalo::spesometro_2011
