// The records of the four 2017 files without an archive: the cleaning of text fields, how a
// counterparty is identified, the fields of each record type in their positions, the one
// rule of a document's figures (amount, type, groups, orientation) and the amounts in the
// common format under the "C" and the Italian locale.

#include "spesometro_2017/CommunicationRecords.h"
#include "spesometro_2017/CommunicationText.h"
#include "spesometro_2017/ExportFileNames.h"
#include "spesometro_2017/ExportedIdentity.h"

#include "LocaleScope.h"
#include "platform/files/CsvWriter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::LocaleScope;
using brivalo::text::Decimal;

namespace {

// Dereferences the parse result without a check, so every literal passed here must be a valid
// decimal.
Decimal amount(const char* text) {
    return *Decimal::parse(text);
}

// The second VatLine field is always true here. The cases that need a line that does not count
// build their VatLine by hand with false in that place. The nature defaults to empty, which
// groupsOf prints with no suffix.
VatLine line(const char* code, bool credit, const char* taxable, const char* tax, const char* rate,
             const char* nature = "") {
    return {code, true, credit, amount(taxable), amount(tax), amount(rate), nature};
}

// The internal code is fixed at "7" for every built document. `issued` picks the sales side (true)
// or the purchases side (false), and that choice sets how the credit flag of each line is signed.
Document document(bool issued, std::vector<VatLine> lines) {
    Document d;
    d.issued = issued;
    d.codiceInterno = "7";
    d.lines = std::move(lines);
    return d;
}

// "taxable/tax@rate nature" for each group, as written.
QStringList groupsOf(const DocumentFigures& figures) {
    // Keeps the order of groups() as it is, so the cases check the order of the groups as well as
    // their content. Every figure goes through csvAmount, so a rate of 22.0004 prints as 22.00.
    QStringList out;
    for (const RateGroup& g : figures.groups())
        out << brivalo::files::csvAmount(g.taxable) + "/" + brivalo::files::csvAmount(g.tax) + "@" +
                   brivalo::files::csvAmount(g.rate) + (g.nature.isEmpty() ? "" : " " + g.nature);
    return out;
}

} // namespace

// The separator ';' is removed before any cut, while line breaks become spaces after the cut, and
// a CR LF pair ends as one space. Traced for width 8: "ALFA\r\nS.P.A." is cut to its first eight
// raw characters "ALFA\r\nS." and then becomes "ALFA S.", which is seven characters. "ROSSI;
// BIANCHI" loses its ';' first and then cuts to "ROSSI BI". The document number is also
// upper-cased, so "fe-13;bis" comes out as "F_-13BIS".
TEST(CommunicationTextTest, TextFieldsLoseTheSeparatorAndLineBreaks) {
    const struct {
        const char* value;
        const char* text;
        const char* name8;
        const char* number;
    } cases[] = {
        {"ROSSI; BIANCHI", "ROSSI BIANCHI", "ROSSI BI", "ROSSI BIANCHI"},
        {"ALFA\r\nS.P.A.", "ALFA S.P.A.", "ALFA S.", "ALFA S.P.A."},
        {"A\rB\nC", "A B C", "A B C", "A B C"},
        {"12345678;90", "1234567890", "12345678", "1234567890"},
        {"fe-13;bis", "fe-13bis", "fe-13bis", "F_-13BIS"},
        {";", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fieldText(c.value), c.text);
        EXPECT_EQ(fieldName(c.value, 8), c.name8);
        EXPECT_EQ(fieldDocumentNumber(c.value), c.number);
    }
}

// Each forbidden character becomes one '_', one for one. This covers dots, spaces, tabs, CR, LF,
// slashes, backslashes and the characters "\:*?\"<>|". So "../../" gives six underscores and
// "\r\n" gives two. Accented letters, '&' and ';' pass through unchanged. The second check asserts
// that the full file name built from the stem holds no path separator or drive colon.
TEST(ExportFileNamesTest, TheStemReplacesEveryCharacterAFileNameCannotHold) {
    const struct {
        const char* ragSoc1;
        const char* stem;
    } cases[] = {
        {"ROSSI COSTRUZIONI S.R.L.", "ROSSI_COSTRUZIONI_S_R_L_"},
        {"../../etc/passwd", "______etc_passwd"},
        {"A\\B:C*D?E\"F<G>H|I", "A_B_C_D_E_F_G_H_I"},
        {"RIGA\r\nDUE\tTRE", "RIGA__DUE_TRE"},
        {"C:\\WINDOWS", "C__WINDOWS"},
        {"ÀÈ & FIGLI; SNC", "ÀÈ_&_FIGLI;_SNC"},
    };
    for (const auto& c : cases) {
        const QString stem = ExportFileNames::nameStem(QString::fromUtf8(c.ragSoc1));
        EXPECT_EQ(stem, QString::fromUtf8(c.stem)) << c.ragSoc1;
        const QString name = ExportFileNames::cfFat(QDate(2024, 4, 15), "TRIM_1", stem);
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains(':')) << c.ragSoc1;
    }
}

// The identifier is the fiscal code when there is one, otherwise the VAT number, otherwise the
// foreign number rebuilt. The rebuilt number is upper-cased with every non-alphanumeric character
// dropped, the first two letters become the country and the rest is cut to twelve. For example,
// "FR 1234 5678 9012 34" gives FR plus the fourteen digits 12345678901234 cut to 123456789012. A
// fiscal code with a VAT number that is missing or blank is a natural person. A sole
// proprietorship is only reported when the switch is on.
TEST(ExportedIdentityTest, IdentifierNaturalPersonAndSoleProprietorship) {
    const struct {
        const char* what;
        FiscalIdentity identity;
        bool ditteIndividuali;
        const char* identifier;
        bool naturalPerson;
        bool soleProprietorship;
        const char* country;
        const char* number;
    } cases[] = {
        {"company", {"00743110157", "00743110157", ""}, true, "00743110157", false, false, "", ""},
        {"company without fiscal code", {"", "00743110157", ""}, false, "00743110157", false, false, "", ""},
        {"natural person", {"RSSMRA85T10A562S", "", ""}, false, "RSSMRA85T10A562S", true, false, "", ""},
        {"natural person, switch on", {"RSSMRA85T10A562S", "", ""}, true, "RSSMRA85T10A562S", true, true, "",
         ""},
        {"sole proprietorship", {"VRDLGU70B41F205U", "02345678901", ""}, true, "VRDLGU70B41F205U", false, true,
         "", ""},
        {"sole proprietorship, switch off", {"VRDLGU70B41F205U", "02345678901", ""}, false, "VRDLGU70B41F205U",
         false, false, "", ""},
        {"blank VAT number", {"RSSMRA85T10A562S", "  ", ""}, false, "RSSMRA85T10A562S", true, false, "", ""},
        {"foreign", {"", "", "de 123.456-789_01"}, false, "DE12345678901", false, false, "DE", "12345678901"},
        {"foreign, cut", {"", "", "FR 1234 5678 9012 34"}, false, "FR123456789012", false, false, "FR",
         "123456789012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportedIdentity id = ExportedIdentity::of(c.identity, c.ditteIndividuali);
        EXPECT_EQ(id.identifier, c.identifier);
        EXPECT_EQ(id.naturalPerson, c.naturalPerson);
        EXPECT_EQ(id.soleProprietorship, c.soleProprietorship);
        EXPECT_EQ(id.foreignCountry, c.country);
        EXPECT_EQ(id.foreignNumber, c.number);
    }
}

// The record is compared as one string joined with ';' plus a trailing ';', so a field that shifts
// by one place fails the whole comparison. The company name is cleaned as fieldText does, and the
// last of the 55 fields is "0".
TEST(CommunicationRecordsTest, TheTaxpayerRecordHas55FieldsInTheirPlaces) {
    CompanyRecord company{"ROSSI; BIANCHI\r\nS.R.L.", "01234567897", "01234567897"};
    HeaderSettings header;
    header.tipoAttivitaContribuente = "9";
    header.cfDichiarante = "RSSMRA70A01H501S";
    header.codiceCarica = "1";
    header.tipoAttivitaDichiarante = "5";
    header.cfIncaricato = "VRDLGU70B41F205U";

    const QStringList same = conRecord(company, header);
    ASSERT_EQ(same.size(), 55);
    EXPECT_EQ(same.join(";") + ";",
              "01234567897;;O;;1;X;X;;;;;;;;ROSSI BIANCHI S.R.L.;;;;;IT;01234567897;9;RSSMRA70A01H501S;;;X;X;"
              ";;;;;;;;;;;;;;;VRDLGU70B41F205U;;X;X;;;;;;;;;0;");
    // With a separate declarant, the four fields starting at index 39 take the company identifier,
    // the declarant's activity type, the office code and the appointee's fiscal code, in that
    // order.
    header.dichiaranteDiverso = true;
    const QStringList other = conRecord(company, header);
    EXPECT_EQ(other.mid(39, 4), QStringList({"01234567897", "5", "1", "VRDLGU70B41F205U"}));
}

TEST(CommunicationRecordsTest, SubjectRecordsFollowTheirKind) {
    const struct {
        const char* what;
        Subject subject;
        bool ditteIndividuali;
        bool esportaCap;
        const char* record;
        bool namesMissing;
    } cases[] = {
        {"company with postal code",
         {{"00743110157", "00743110157", ""}, "ALFA\r\nS.P.A.", "", "", "20100"},
         false,
         true,
         "00743110157;;;1;;;;;;;;;;ALFA S.P.A.;;;20100;;;00743110157;0;;;;;;;;;;;;;;",
         false},
        {"natural person",
         {{"RSSMRA85T10A562S", "", ""}, "ROSSI MARIO", "ROSSI", "MARIO", "40100"},
         false,
         true,
         "RSSMRA85T10A562S;;;0;ROSSI;MARIO;;;;;;40100;;;;;;;;;0;;;;;;;;;;;;;;",
         false},
        {"natural person without surname takes the company name, cut",
         {{"RSSMRA85T10A562S", "", ""}, "STUDIO MEDICO ROSSI MARIO E ASSOCIATI", "", "MARIO", ""},
         false,
         false,
         "RSSMRA85T10A562S;;;0;STUDIO MEDICO ROSSI MARI;MARIO;;;;;;;;;;;;;;;0;;;;;;;;;;;;;;",
         false},
        {"natural person without first name",
         {{"RSSMRA85T10A562S", "", ""}, "ROSSI", "ROSSI", "", ""},
         false,
         false,
         "RSSMRA85T10A562S;;;0;ROSSI;;;;;;;;;;;;;;;;0;;;;;;;;;;;;;;",
         true},
        {"sole proprietorship with names and company name",
         {{"VRDLGU70B41F205U", "02345678901", ""}, "VERDI LUIGI; IMPIANTI", "VERDI", "LUIGI", "00100"},
         true,
         true,
         "VRDLGU70B41F205U;;;0;VERDI;LUIGI;;;;;;;;VERDI LUIGI IMPIANTI;;;00100;;;02345678901;0;;;;;;;;;;;;;;",
         false},
        {"sole proprietorship, switch off",
         {{"VRDLGU70B41F205U", "02345678901", ""}, "VERDI LUIGI", "VERDI", "LUIGI", ""},
         false,
         false,
         "VRDLGU70B41F205U;;;1;;;;;;;;;;VERDI LUIGI;;;;;;02345678901;0;;;;;;;;;;;;;;",
         false},
        {"sole proprietorship without names",
         {{"VRDLGU70B41F205U", "02345678901", ""}, "VERDI LUIGI", "", "", ""},
         true,
         false,
         "VRDLGU70B41F205U;;;0;;;;;;;;;;VERDI LUIGI;;;;;;02345678901;0;;;;;;;;;;;;;;",
         true},
        {"foreign VAT number",
         {{"", "", "FR 1234 5678 9012 34"}, "FOURNISSEUR SARL", "", "", ""},
         false,
         false,
         "FR123456789012;;;1;;;;;;;;;;FOURNISSEUR SARL;;;;;FR;123456789012;0;;;;;;;;;;;;;;",
         false},
        {"surname with a line break at the cut",
         {{"BNCLCU81P09L219G", "", ""}, "", "DE LA CRUZ Y\r\nFERNANDEZ DE CORDOBA", "LUCIA\nMARIA", ""},
         false,
         false,
         "BNCLCU81P09L219G;;;0;DE LA CRUZ Y FERNANDEZ ;LUCIA MARIA;;;;;;;;;;;;;;;0;;;;;;;;;;;;;;",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each record has 34 fields. Index 3 holds "1" for a legal entity and "0" for a natural
        // person, or for a sole proprietorship when the switch is on. Surname and company name are
        // cut to 24 raw characters before line breaks are replaced. So "DE LA CRUZ Y\r\nFERNANDEZ
        // DE CORDOBA" keeps 24 raw characters and prints as 23, with a trailing space. A missing
        // surname is filled from the company name, which is why namesMissing stays false in that
        // case. The postal code is written only when esportaCap is set.
        const CliForRecord record = cliForRecord(c.subject, c.ditteIndividuali, c.esportaCap);
        ASSERT_EQ(record.fields.size(), 34);
        EXPECT_EQ(record.fields.join(";") + ";", c.record);
        EXPECT_EQ(record.namesMissing, c.namesMissing);
    }
    // Lines in this message are split by a lone "\r", and a doubled "\r" gives an empty line. Each
    // identifier is quoted even when it is empty.
    EXPECT_EQ(namesWarning({"RSSMRA85T10A562S", "", ""}),
              QString::fromUtf8("Attenzione\r\rSoggetto esportato come persona fisica o ditta invididuale ma "
                                "sprovvisto di cognome e/o nome\rCF: \"RSSMRA85T10A562S\"\rPI: \"\"\rPI Estera: "
                                "\"\"\r\rSe il soggetto è presente più volte (sia in anagrafica clienti che in "
                                "quella fornitori, o ricorre più volte), verificare che abbia sempre i "
                                "nominativi inseriti"));
}

TEST(DocumentFiguresTest, AmountsGroupsAndOrientationFollowOneRule) {
    // Only "sp22" is listed as a split-payment code, yet the line coded "SP22" matches it, so the
    // match ignores case.
    ExportSettings settings;
    settings.codiciIvaSplitPayment = {"sp22"};
    const struct {
        const char* what;
        Document document;
        const char* amount;
        const char* type;
        QStringList groups;
    } cases[] = {
        {"issued invoice", document(true, {line("22", true, "100", "22", "22")}), "122.00", "TD01",
         {"100.00/22.00@22.00"}},
        {"issued invoice with a debit line at the same rate",
         document(true, {line("22", true, "100", "22", "22"), line("22", false, "10", "2.20", "22")}), "109.80",
         "TD01", {"90.00/19.80@22.00"}},
        {"issued credit note", document(true, {line("22", false, "100", "22", "22")}), "-122.00", "TD04",
         {"100.00/22.00@22.00"}},
        {"received invoice", document(false, {line("22", false, "200", "44", "22")}), "244.00", "TD01",
         {"200.00/44.00@22.00"}},
        {"received credit note", document(false, {line("22", true, "50", "11", "22")}), "-61.00", "TD04",
         {"50.00/11.00@22.00"}},
        {"several rates and natures in their order",
         document(true, {line("22", true, "100", "22", "22"), line("N3", true, "30", "0", "0", "N3"),
                         line("10", true, "50", "5", "10"), line("N4", true, "20", "0", "0", "N4"),
                         line("22B", true, "1", "0.22", "22.0004")}),
         "228.22", "TD01", {"101.00/22.22@22.00", "30.00/0.00@0.00 N3", "50.00/5.00@10.00", "20.00/0.00@0.00 N4"}},
        {"equal taxable totals are an invoice in both files",
         document(true, {line("22", true, "100", "22", "22"), line("10", false, "100", "10", "10")}), "12.00",
         "TD01", {"100.00/22.00@22.00", "-100.00/-10.00@10.00"}},
        {"a discount line counts with its sign",
         document(true, {line("22", true, "300", "66", "22"), line("22", true, "-50", "-11", "22")}), "305.00",
         "TD01", {"250.00/55.00@22.00"}},
        {"split payment: the line of the tax the customer pays is left out",
         document(true, {line("SP22", true, "100", "22", "22"), line("SP22", false, "0", "22", "22")}), "122.00",
         "TD01", {"100.00/22.00@22.00"}},
        {"a line whose VAT code is not in CODIVA does not count",
         document(true, {line("22", true, "100", "22", "22"), VatLine{"ZZ", false, true, amount("5"), {}, {}, {}}}),
         "122.00", "TD01", {"100.00/22.00@22.00"}},
        {"a zero line opens its group", document(true, {line("N2", true, "0", "0", "0", "N2")}), "0.00", "TD01",
         {"0.00/0.00@0.00 N2"}},
        {"no lines", document(true, {}), "0.00", "TD01", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On an issued document a credit line adds and a debit line subtracts; on a received
        // document the roles swap. A line at the same rate with opposite sign nets out: 100/22
        // minus 10/2.20 gives 90/19.80, an amount of 109.80. A negative total turns the document
        // into TD04 with a negative amount and positive groups. Rates are grouped as written to
        // two decimals, so 22.0004 joins the 22 group: 100+1 and 22+0.22 give 101/22.22. An empty
        // document has amount 0.00, type TD01 and no groups.
        const DocumentFigures figures(c.document, settings);
        EXPECT_EQ(brivalo::files::csvAmount(figures.amount()), c.amount);
        EXPECT_EQ(figures.documentType(), c.type);
        EXPECT_EQ(groupsOf(figures), c.groups);
        // The detail rows add up to the document: to its amount, or to minus its amount
        // when it is reversed (a credit note has a negative amount and positive rows).
        Decimal sum;
        // Adds up taxable plus tax over every group, independently of amount(), so the groups and
        // the total are checked against each other.
        for (const RateGroup& g : figures.groups())
            sum += g.taxable + g.tax;
        EXPECT_EQ(sum, figures.reversed() ? -figures.amount() : figures.amount());
    }
}

TEST(DocumentFiguresTest, DocumentTypes) {
    // The debit-note causale is listed in lower case, and "NDA" matches it, so causali are
    // compared without case. Of the intra-EU codes, the empty entry matches no line. "1" matches
    // only a line whose whole code is "1", so the codes "10" and "21" stay TD01.
    ExportSettings settings;
    settings.causaliNoteAddebito = {"nda"};
    settings.codiciIvaAcquistiIntra = {"", "1"};
    settings.tipoAcquistiIntra = "TD10";
    // Builds a received document ("FA" causale unless one is given) and puts the supplementary
    // description where the <CEBN>/<CESR> tags are searched.
    auto received = [](std::vector<VatLine> lines, const char* causale = "FA", const char* description = "") {
        Document d = document(false, std::move(lines));
        d.causale = causale;
        d.descrizioneSupplementare = description;
        return d;
    };
    const VatLine debit22 = line("22", false, "100", "22", "22");
    const struct {
        const char* what;
        Document document;
        const char* type;
    } cases[] = {
        {"invoice", received({debit22}), "TD01"},
        {"debit-note causale, any case", received({debit22}, "NDA"), "TD05"},
        {"credit note", received({line("22", true, "100", "22", "22")}), "TD04"},
        {"debit-note causale on a reversed document", received({line("22", true, "100", "22", "22")}, "NDA"),
         "TD05"},
        {"intra-EU code", received({line("1", false, "500", "110", "22")}), "TD10"},
        {"intra-EU code on a line that does not count", received({debit22, VatLine{"1", false, false, {}, {}, {}, {}}}),
         "TD10"},
        {"codes that only contain the intra-EU code", received({line("10", false, "40", "4", "10"),
                                                                line("21", false, "10", "2.1", "21")}),
         "TD01"},
        {"intra-EU code on a credit note", received({line("1", true, "500", "110", "22")}), "TD04"},
        {"<CEBN> tag", received({debit22}, "FA", "merce <CEBN>"), "TD10"},
        {"<CESR> tag on a debit note", received({debit22}, "NDA", "<CESR>"), "TD11"},
        {"<CESR> tag over the prevalent kind", received({line("1", false, "500", "110", "22")}, "FA", "<CESR>"),
         "TD11"},
        {"tags are matched in upper case only", received({debit22}, "FA", "<cebn>"), "TD01"},
        {"tags do not turn a credit note", received({line("22", true, "100", "22", "22")}, "FA", "<CEBN>"), "TD04"},
    };
    // The precedence these cases fix is as follows. <CESR> gives TD11, over both a debit-note
    // causale and the intra-EU kind. A debit-note causale gives TD05 even on a reversed document.
    // Otherwise a reversed document stays TD04, whatever its tags or intra-EU codes. An intra-EU
    // code counts even on a line that does not count.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentFigures(c.document, settings).documentType(), c.type) << c.what;

    settings.tipoAcquistiIntra.clear(); // codes without a prevalent kind leave the type alone
    EXPECT_EQ(DocumentFigures(received({line("1", false, "500", "110", "22")}), settings).documentType(), "TD01");
}

TEST(CommunicationRecordsTest, DocumentRecordsAndPeriodicity) {
    // The taxable 1234567.5 plus the tax 271604.85 gives a document amount of 1506172.35, written
    // at index 15.
    Document d = document(true, {line("22", true, "1234567.5", "271604.85", "22")});
    d.codiceInterno = "42";
    // A foreign counterpart rebuilt as in ExportedIdentity: "DE 123.456.789" becomes DE123456789
    // in the identifier field.
    d.counterpart = {"", "", "DE 123.456.789"};
    d.dataDocumento = QDate(2024, 3, 5);
    d.nDocumento = "fe 12;bis";
    d.dataRegistrazione = QDate(2024, 3, 7);
    const DocumentFigures figures(d, ExportSettings{});
    // Holds the declarant identifier, the year and the period code. Code 31 gives periodicity "T",
    // which is the last field of the invoice record.
    const DocumentRecordContext context{"01234567897", 2024, 31};
    const QStringList fat = fatRecord(context, d, figures);
    ASSERT_EQ(fat.size(), 22);
    EXPECT_EQ(fat.join(";") + ";", "01234567897;;;2024;O;E;42;DE123456789;;;TD01;I;05/03/2024;F_ 12BIS;07/03/2024;"
                                   "1506172.35;;;;;;T;");
    // The second argument is the 1-based row number written after the internal code. The group's
    // taxable, tax and rate follow it, each with two decimals.
    const QStringList riep = fatRiepRecord(context, d, 1, figures.groups().at(0));
    ASSERT_EQ(riep.size(), 15);
    EXPECT_EQ(riep.join(";") + ";", "01234567897;;;2024;O;E;42;1;1234567.50;271604.85;22.00;;;;I;");

    // Codes 31 to 34 are quarterly ("T"), 61 and 62 half-yearly ("S"), and 101 to 112 monthly
    // ("M").
    for (int code : {31, 32, 33, 34})
        EXPECT_EQ(periodicity(code), "T");
    EXPECT_EQ(periodicity(61), "S");
    EXPECT_EQ(periodicity(62), "S");
    for (int code = 101; code <= 112; ++code)
        EXPECT_EQ(periodicity(code), "M");
}

// Rounding to two decimals goes half away from zero: 1234567.895 gives 1234567.90 and -0.005 gives
// -0.01. A result that rounds to zero, like -0.004, is written "0.00" without a sign.
TEST(CommunicationRecordsTest, AmountsAreWrittenWithAPointWhateverTheLocale) {
    const struct {
        const char* amount;
        const char* written;
    } cases[] = {{"0", "0.00"},
                 {"122", "122.00"},
                 {"109.8", "109.80"},
                 {"1234567.891", "1234567.89"},
                 {"1234567.895", "1234567.90"},
                 {"-0.005", "-0.01"},
                 {"-0.004", "0.00"},
                 {"-122", "-122.00"},
                 {"999999999.99", "999999999.99"},
                 {"22.0004", "22.00"},
                 {"4.5", "4.50"}};
    // Each case runs under both locales, so a formatter that followed the locale would write a
    // comma under it_IT and fail here.
    for (const char* locale : {"C", "it_IT"}) {
        LocaleScope scope(locale);
        SCOPED_TRACE(locale);
        for (const auto& c : cases) {
            EXPECT_EQ(brivalo::files::csvAmount(amount(c.amount)), c.written) << c.amount;
            // The same text serves as taxable and as rate with a zero tax, so the document amount
            // and the group rate both equal c.amount. This checks the point in both records as
            // well as in csvAmount alone.
            Document d = document(true, {line("22", true, c.amount, "0", c.amount)});
            const DocumentFigures figures(d, ExportSettings{});
            const QStringList riep = fatRiepRecord({"X", 2024, 31}, d, 1, figures.groups().at(0));
            EXPECT_EQ(riep[10], c.written) << c.amount; // the rate
            EXPECT_EQ(fatRecord({"X", 2024, 31}, d, figures)[15], c.written) << c.amount;
        }
        // Dates are written day/month/year with zero-padded day and month under either locale.
        EXPECT_EQ(brivalo::files::csvDate(QDate(2024, 1, 9)), "09/01/2024");
    }
}
