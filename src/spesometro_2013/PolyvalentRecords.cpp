/*
 * Builds the five record layouts of the polyvalent file and the element tables that turn one
 * counterpart's named values into elements of records C and E. Each layout is a list of fields,
 * each given by its 1-based position, its width and a format that reads a named value: a setting's
 * key or a value the export computes. Records B, C and E share the opening part built by
 * modulePart, and C and E also share the element part. The list of quadri fixes the flag positions
 * in record B, and quadroKey and quadroFlag derive the names the export uses for each quadro. The
 * element tables are function statics, built on first use and returned by reference.
 */
#include "spesometro_2013/PolyvalentRecords.h"

namespace brivalo::spesometro_2013::nsp {

using files::RecordField;
using files::RecordLayout;
namespace field = files::field;

namespace {

// "zeros": the text right-justified, then every blank a zero.
files::FieldValue zeros(const QString& source) {
    // Right-justifying before filling turns a short value into leading zeros: "123" in the
    // 6-character field ProtDocDaSost becomes "000123".
    return field::text(source).right().zeros();
}

files::FieldValue dateOrZeros(const QString& source) {
    // Every blank of the date field becomes a zero, as in zeros above; it is used for each
    // 8-character date of record B.
    return field::date(source).zeros();
}

files::FieldValue flag(const QString& source) {
    // Used for each one-character flag of record B: the kinds of communication, the kinds of data
    // and the eleven quadri.
    return field::text(source).mustFit();
}

// Positions 1-89 of records B, C and E: the type, the obligated subject, the module number,
// the software's producer.
QList<RecordField> modulePart(const QString& recordType, const files::FieldValue& module) {
    // The fields abut: 1+1=2, 2+16=18, 18+8=26, 26+48=74, 74+16=90, so the rest of record B or
    // elementPart starts at 90. The obligated subject comes from the computed value kObligated,
    // not straight from a setting; only the module number differs between the record types.
    return {
        {1, 1, field::constant(recordType)},
        {2, 16, field::text(kObligated)},
        {18, 8, module},
        {26, 48, field::filler()},
        {74, 16, field::constant(kSoftwareIdentifier)},
    };
}

// Positions 90-1897 of records C and E: 75 elements and 8 blanks.
QList<RecordField> elementPart() {
    // 75 elements of 8 code + 16 value characters give 75 × 24 = 1,800, so the filler covers
    // 1890-1897 and the record ends at its 1,897th data character.
    return {
        {90, 1800, field::elements(kElements, 8, 16)},
        {1890, 8, field::filler()},
    };
}

} // namespace

const QStringList& quadri() {
    // The order of this list sets the flag positions in record B, FA at 118 through TU at 128, so
    // reordering it moves the flags.
    static const QStringList list = {"FA", "SA", "BL", "FE", "FR", "NE", "NR", "DF", "FN", "SE", "TU"};
    return list;
}

QString quadroKey(const QString& quadro) {
    return "Quadro" + quadro;
}

QString quadroFlag(const QString& quadro) {
    return "FLAG" + quadro;
}

RecordLayout header() {
    // Only the intermediary's fiscal code comes from the settings; every other field is constant
    // or blank. The widths add up to 1,897: the last filler ends at 530 + 1,368 − 1 = 1,897.
    return RecordLayout("record A", {
                                        {1, 1, field::constant("A")},
                                        {2, 14, field::filler()},
                                        {16, 5, field::constant("NSP00")},
                                        {21, 2, field::constant("10")},
                                        {23, 16, field::text("INTERMEDIARIOCF")},
                                        {39, 483, field::filler()},
                                        {522, 4, field::constant("0001")},
                                        {526, 4, field::constant("0002")},
                                        {530, 1368, field::filler()},
                                    });
}

RecordLayout frontispiece() {
    QList<RecordField> fields = modulePart("B", field::constant("00000001"));
    fields << RecordField{90, 1, flag(kOrdinary)} << RecordField{91, 1, flag(kSubstitute)}
           << RecordField{92, 1, field::constant("0")} << RecordField{93, 17, zeros("ProtComunicazDaSost")}
           << RecordField{110, 6, zeros("ProtDocDaSost")} << RecordField{116, 1, flag(kAggregated)}
           << RecordField{117, 1, flag(kSingle)};
    // One flag per quadro from 118 on: with eleven quadri the last lands at 128 and the fixed
    // fields resume at 129, so one more quadro would overlap the field at 129.
    int position = 118;
    for (const QString& quadro : quadri())
        fields << RecordField{position++, 1, flag(quadroFlag(quadro))};
    // The year is the computed kYear, not a setting; the declarant's fields use the SOGGDITTA keys
    // and the signing person's the SoggCom keys. The last filler ends at 602 + 1,296 − 1 = 1,897.
    fields << QList<RecordField>{
        {129, 1, field::constant("1")},
        {130, 11, field::text("SOGGDITTAPI")},
        {141, 6, field::text("SOGGDITTACODICEATTIVITA")},
        {147, 12, field::text("SOGGDITTATELEFONO")},
        {159, 12, field::text("SOGGDITTAFAX")},
        {171, 50, field::text("SOGGDITTAEMAIL")},
        {221, 24, field::text("SOGGDITTACOGNOME")},
        {245, 20, field::text("SOGGDITTANOME")},
        {265, 1, field::text("SOGGDITTASESSO")},
        {266, 8, dateOrZeros("SOGGDITTADATANASCITA")},
        {274, 40, field::text("SOGGDITTACOMUNESTATONASCITA")},
        {314, 2, field::text("SOGGDITTAPROVINCIANASCITA")},
        {316, 60, field::text("SOGGDITTADENOMINAZIONE")},
        {376, 4, field::text(kYear)},
        {380, 2, field::filler()},
        {382, 16, field::text("CFSoggCom")},
        {398, 2, zeros("CodiceCaricaSoggCom")},
        {400, 8, dateOrZeros("DataIniProcSoggCom")},
        {408, 8, dateOrZeros("DataFineProcSoggCom")},
        {416, 24, field::text("CognomeSoggCom")},
        {440, 20, field::text("NomeSoggCom")},
        {460, 1, field::text("SessoSoggCom")},
        {461, 8, dateOrZeros("DataNascitaSoggCom")},
        {469, 40, field::text("ComuneNascitaSoggCom")},
        {509, 2, field::text("ProvNascitaSoggCom")},
        {511, 60, field::text("RagSocSoggCom")},
        {571, 16, field::text("INTERMEDIARIOCF")},
        {587, 5, field::text(kCafNumber).zeros()},
        {592, 1, field::constant("1")},
        {593, 1, field::filler()},
        {594, 8, dateOrZeros("INTERMEDIARIODATAIMPEGNO")},
        {602, 1296, field::filler()},
    };
    return RecordLayout("record B", fields);
}

RecordLayout detail() {
    // The module number is the computed kModule, with its blanks turned to zeros, so it can change
    // from one detail record to the next, while B and E keep the constant module.
    return RecordLayout("record C", modulePart("C", field::number(kModule).zeros()) + elementPart());
}

RecordLayout summary() {
    // Same layout as record C but with a constant module; its elements come from summaryElements.
    return RecordLayout("record E", modulePart("E", field::constant("00000001")) + elementPart());
}

RecordLayout tail() {
    // Only the count of detail records varies; the other counts are constants. The filler ends at
    // 52 + 1,846 − 1 = 1,897.
    return RecordLayout("record Z", {
                                        {1, 1, field::constant("Z")},
                                        {2, 14, field::filler()},
                                        {16, 9, field::constant("000000001")},
                                        {25, 9, field::number(kDetailRecords).zeros()},
                                        {34, 9, field::constant("000000000")},
                                        {43, 9, field::constant("000000001")},
                                        {52, 1846, field::filler()},
                                    });
}

const std::vector<ElementLine>& faElements() {
    using namespace value;
    // Field numbers only: faCode prefixes each one with the counterpart's position. Numbers 006,
    // 009 and 014 have no line. An element whose value the selection left out is not written, so
    // small sums and zero row counts disappear from the record.
    static const std::vector<ElementLine> table = {
        {"001", field::text(kVatNumber)},
        {"002", field::text(kFiscalCode)},
        {"003", field::text(kFuelCards).right()},
        {"004", field::number(kCustomerRows)},
        {"005", field::number(kSupplierRows)},
        {"007", field::amount(kCustomerInvoiceTaxable).truncated()},
        {"008", field::amount(kCustomerInvoiceVat).truncated()},
        {"010", field::amount(kCustomerCreditTaxable).truncated()},
        {"011", field::amount(kCustomerCreditVat).truncated()},
        {"012", field::amount(kSupplierInvoiceTaxable).truncated()},
        {"013", field::amount(kSupplierInvoiceVat).truncated()},
        {"015", field::amount(kSupplierCreditTaxable).truncated()},
        {"016", field::amount(kSupplierCreditVat).truncated()},
    };
    return table;
}

QString faCode(int position, const QString& fieldNumber) {
    // Example: position 2 and field 007 give "FA00" + "2" + "007" = "FA002007". The code keeps its
    // 8 characters only while the position is a single digit.
    return "FA00" + QString::number(position) + fieldNumber;
}

const std::vector<ElementLine>& blElements() {
    using namespace value;
    // Full codes, since a quadro BL counterpart fills its own record; the country and the
    // non-resident flag are right-justified.
    static const std::vector<ElementLine> table = {
        {"BL001007", field::text(kName)},
        {"BL001008", field::text(kCity)},
        {"BL001009", field::text(kCountry).right()},
        {"BL001010", field::text(kAddress)},
        {"BL002001", field::text(kForeignVatNumber)},
        {"BL002003", field::text(kNonResident).right()},
        {"BL003001", field::amount(kTaxable).truncated()},
        {"BL003002", field::amount(kVat).truncated()},
    };
    return table;
}

const std::vector<ElementLine>& summaryElements() {
    using namespace value;
    static const std::vector<ElementLine> table = {
        {"TA001001", field::number(kFaCounterparts)},
        {"TA003002", field::number(kBlCounterparts)},
    };
    return table;
}

} // namespace brivalo::spesometro_2013::nsp
