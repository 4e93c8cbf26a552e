/*
 * Defines the fixed-width record layouts of the telematic file and the element tables of its
 * detail records. Each layout is a list of fields, each with a 1-based start, a length and a value
 * source, and each ends at character 1797 with filler after its last data field. The header has
 * two variants, with and without an intermediary. The tail is the header with another record type,
 * and the detail and totals layouts each have one form. Every layout is built once into a
 * function-local static and handed out by reference. The customer and supplier element tables pair
 * the same thirteen ELCLIFOR columns with their own element codes.
 */
#include "customer_supplier_list/EcfLayouts.h"

namespace brivalo::customer_supplier_list::ecf {

using files::ElementField;
using files::RecordLayout;
namespace field = files::field;

// Fifteen keys, each read by a field of the header and tail; ANNO, which they also read, is added
// by EcfContent::read().
const QStringList& declarantKeys() {
    static const QStringList keys = {"SOGGDITTACF",
                                     "SOGGDITTAPI",
                                     "SOGGDITTACOGNOME",
                                     "SOGGDITTANOME",
                                     "SOGGDITTASESSO",
                                     "SOGGDITTADATANASCITA",
                                     "SOGGDITTACOMUNESTATONASCITA",
                                     "SOGGDITTAPROVINCIANASCITA",
                                     "SOGGDITTADENOMINAZIONE",
                                     "SOGGDITTACOMUNESEDE",
                                     "SOGGDITTAPROVINCIASEDE",
                                     "OBBLIGATOCF",
                                     "INTERMEDIARIOCF",
                                     "INTERMEDIARIOISCRCAF",
                                     "INTERMEDIARIODATAIMPEGNO"};
    return keys;
}

namespace {

RecordLayout buildHeader(bool withIntermediary) {
    // Positions follow one another without gaps: 9 + 16 = 25, 25 + 11 = 36, and so on up to the
    // filler at 308, whose 1490 characters end the record at 1797.
    const RecordLayout layout("testata", {
                                             {1, 1, field::constant("0")},
                                             {2, 3, field::constant("ECF")},
                                             {5, 2, field::constant("00")},
                                             {7, 2, field::constant("38")},
                                             {9, 16, field::text("SOGGDITTACF")},
                                             {25, 11, field::text("SOGGDITTAPI")},
                                             {36, 26, field::text("SOGGDITTACOGNOME")},
                                             {62, 25, field::text("SOGGDITTANOME")},
                                             {87, 1, field::text("SOGGDITTASESSO")},
                                             {88, 8, field::date("SOGGDITTADATANASCITA").zeros()},
                                             {96, 40, field::text("SOGGDITTACOMUNESTATONASCITA")},
                                             {136, 2, field::text("SOGGDITTAPROVINCIANASCITA")},
                                             {138, 70, field::text("SOGGDITTADENOMINAZIONE")},
                                             {208, 40, field::text("SOGGDITTACOMUNESEDE")},
                                             {248, 2, field::text("SOGGDITTAPROVINCIASEDE")},
                                             {250, 16, field::text("OBBLIGATOCF")},
                                             {266, 4, field::text("ANNO")},
                                             {270, 4, field::constant("0000")},
                                             {274, 4, field::constant("0000")},
                                             {278, 16, field::text("INTERMEDIARIOCF")},
                                             {294, 5, field::text("INTERMEDIARIOISCRCAF").zeros()},
                                             {299, 1, field::constant("1")},
                                             {300, 8, field::date("INTERMEDIARIODATAIMPEGNO").zeros()},
                                             {308, 1490, field::filler()},
                                         });
    if (withIntermediary)
        return layout;
    // Without an intermediary: 16 blanks (its empty fiscal code) and 14 zeros.
    return layout.replacing({294, 5, field::constant("00000")})
        .replacing({299, 1, field::constant("0")})
        .replacing({300, 8, field::constant("00000000")});
}

RecordLayout buildTail(bool withIntermediary) {
    // The tail differs from the header only in its first character, 9 instead of 0, and in its
    // name.
    return buildHeader(withIntermediary).replacing({1, 1, field::constant("9")}, "coda");
}

RecordLayout buildDetail(const QString& recordType) {
    // The elements field covers characters 2 to 1681, and the filler covers 1682 to 1797.
    return RecordLayout(recordType == "1" ? "dettaglio clienti" : "dettaglio fornitori",
                        {
                            {1, 1, field::constant(recordType)},
                            {2, 1680, field::elements("ELEMENTI", 8, 16)},
                            {1682, 116, field::filler()},
                        });
}

RecordLayout buildTotals() {
    // Record type 3 and the two eight-character row counts fill characters 1 to 17.
    QList<files::RecordField> fields = {
        {1, 1, field::constant("3")},
        {2, 8, field::number(kCustomerRows).zeros()},
        {10, 8, field::number(kSupplierRows).zeros()},
    };
    // Twenty characters per total; the suppliers have no totals in the positions of the
    // customers' fourth and ninth ones, which hold a zero.
    const QString zero = QString(19, ' ') + "0";
    const QStringList totalsInOrder = {"TOTIMPONIBILESOGGIMPOSTACLI",
                                       "TOTIMPOSTACLI",
                                       "TOTNONIMPONIBILECLI",
                                       "TOTESENTECLI",
                                       "TOTIMPONIBILEIVANONESPCLI",
                                       "TOTIMPONIBILESOGGIMPOSTAVCLI",
                                       "TOTIMPOSTAVCLI",
                                       "TOTNONIMPONIBILEVCLI",
                                       "TOTESENTEVCLI",
                                       "TOTIMPONIBILEIVANONESPVCLI",
                                       "TOTIMPONIBILESOGGIMPOSTAFOR",
                                       "TOTIMPOSTAFOR",
                                       "",
                                       "TOTNONIMPONIBILEFOR",
                                       "TOTESENTEFOR",
                                       "TOTIMPONIBILEIVANONESPFOR",
                                       "TOTIMPONIBILESOGGIMPOSTAVFOR",
                                       "TOTIMPOSTAVFOR",
                                       "",
                                       "TOTNONIMPONIBILEVFOR",
                                       "TOTESENTEVFOR",
                                       "TOTIMPONIBILEIVANONESPVFOR"};
    // Totals start right after the row counts, and the 22 entries end at 18 + 22 × 20 = 458, where
    // the filler begins; for example TOTNONIMPONIBILECLI, the third, sits at 58, and the two empty
    // entries sit at 258 and 378.
    int position = 18;
    for (const QString& total : totalsInOrder) {
        fields.append({position, 20, total.isEmpty() ? field::constant(zero) : field::amount(total)});
        position += 20;
    }
    fields.append({458, 1340, field::filler()});
    return RecordLayout("totali", fields);
}

} // namespace

// Each layout is built and checked once: a file writes the same few record types.
const RecordLayout& header(bool withIntermediary) {
    // Both variants are built together on the first call of either, since C++ initialises a
    // function-local static only once.
    static const RecordLayout with = buildHeader(true), without = buildHeader(false);
    return withIntermediary ? with : without;
}

const RecordLayout& tail(bool withIntermediary) {
    static const RecordLayout with = buildTail(true), without = buildTail(false);
    return withIntermediary ? with : without;
}

const RecordLayout& detail(const QString& recordType) {
    static const RecordLayout customers = buildDetail("1"), suppliers = buildDetail("2");
    // Any record type other than "1" gets the suppliers' layout.
    return recordType == "1" ? customers : suppliers;
}

const RecordLayout& totals() {
    static const RecordLayout layout = buildTotals();
    return layout;
}

namespace {

std::vector<ElementField> elementsOf(const QStringList& codes) {
    // Columns are paired with codes by index, so codes must hold at least 13 entries; the column
    // names become the sources that elementColumns() reads.
    const QStringList columns = {"PROGRESSIVO",
                                 "CODICEFISCALE",
                                 "PARTITAIVA",
                                 "IMPONIBILESOGGIMPOSTA",
                                 "IMPOSTA",
                                 "NONIMPONIBILE",
                                 "ESENTE",
                                 "IMPONIBILEIVANONESP",
                                 "IMPONIBILESOGGIMPOSTAVARAP",
                                 "IMPOSTAVARAP",
                                 "NONIMPONIBILEVARAP",
                                 "ESENTEVARAP",
                                 "IMPONIBILEIVANONESPVARAP"};
    std::vector<ElementField> elements;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Codes are never cut: a longer one cannot be a fiscal code or a VAT number.
        const files::FieldValue value = i == 0   ? field::number(columns[i])
                                        : i <= 2 ? field::text(columns[i]).mustFit()
                                                 : field::amount(columns[i]);
        elements.push_back({codes[i], value});
    }
    return elements;
}

} // namespace

const std::vector<ElementField>& customerElements() {
    static const std::vector<ElementField> elements =
        elementsOf({"CL001001", "CL002001", "CL003001", "CL004001", "CL004002", "CL005001", "CL006001",
                    "CL007001", "CL008001", "CL008002", "CL009001", "CL010001", "CL011001"});
    return elements;
}

const std::vector<ElementField>& supplierElements() {
    static const std::vector<ElementField> elements =
        elementsOf({"FR001001", "FR002001", "FR003001", "FR004001", "FR004002", "FR006001", "FR007001",
                    "FR008001", "FR009001", "FR009002", "FR011001", "FR012001", "FR013001"});
    return elements;
}

} // namespace brivalo::customer_supplier_list::ecf
