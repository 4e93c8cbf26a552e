// Splitting a company name into surname and first name by the fiscal code, and the fiscal
// code computed from personal data.

#include "spesometro_2017/NameSplitter.h"
#include "spesometro_2017/FiscalCodeCalculator.h"
#include "spesometro_2017/FiscalFields.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;

// Each case passes a company name and a fiscal code to the splitter, then checks the success flag
// and both parts. When the flag is false, both parts are expected empty.
TEST(NameSplitterTest, CompanyNamesSplitByTheFiscalCode) {
    // The first word or words must fit the code's surname letters and the rest its name letters.
    // In the "ACME SRL" case the code's name letters M, R, A all occur in "ACMESRL", so trade
    // words pass as a name. "FO LI" fails because the padding X of "FOX" is not in "FO".
    const struct {
        const char* ragSoc;
        const char* cf;
        bool ok;
        const char* cognome;
        const char* nome;
    } cases[] = {
        {"ROSSI MARIO", "RSSMRA80A01H501U", true, "ROSSI", "MARIO"},
        {"ROSSI  MARIO", "RSSMRA80A01H501U", true, "ROSSI", "MARIO"}, // blanks in a run are one separator
        {" ROSSI MARIO ", "RSSMRA80A01H501U", true, "ROSSI", "MARIO"},
        {"DE LUCA ANNA", "DLCNNA75C45F205Z", true, "DE LUCA", "ANNA"}, // a particle: two-word surname
        {"VERDI MARIA LUISA", "VRDMLS70A41F205X", true, "VERDI", "MARIA LUISA"}, // a double first name
        {"VERDI MARIA GRAZIA", "VRDMRG70A41F205X", true, "VERDI", "MARIA GRAZIA"},
        {"ROSSI-BIANCHI MARIO", "RSSMRA80A01H501U", true, "ROSSI-BIANCHI", "MARIO"}, // hyphenated surname
        {"D´ANGELO LUCA", "DNGLCU80A01H501U", true, "D´ANGELO", "LUCA"},             // the stored apostrophe
        {"FO LI", "FOXLIX80A01H501U", false, "", ""},                                // no X in "FO"
        {"FOX LIX", "FOXLIX80A01H501U", true, "FOX", "LIX"},
        {"ROSSI ACME SRL", "RSSMRA80A01H501U", true, "ROSSI", "ACME SRL"}, // M, R, A are all in "ACMESRL"
        {"NICOLÒ BRUNO", "BRNNCL80A01H501U", false, "", ""},               // surname first: not this order
        {"BRUNO NICOLÒ", "BRNNCL80A01H501U", true, "BRUNO", "NICOLÒ"},
    };
    for (const auto& c : cases) {
        // The name goes through fromUtf8 so that Ò and the stored accent ´ reach the splitter as
        // single characters. The fiscal codes are plain ASCII and convert implicitly.
        const NameSplit split = NameSplitter::ScomponiCognomeNome(QString::fromUtf8(c.ragSoc), c.cf);
        // The failure text is printed next to the name, so a wrong flag shows which rule refused
        // the case.
        EXPECT_EQ(split.ok, c.ok) << c.ragSoc << " " << split.failure.toStdString();
        EXPECT_EQ(split.cognome, QString::fromUtf8(c.cognome)) << c.ragSoc;
        EXPECT_EQ(split.nome, QString::fromUtf8(c.nome)) << c.ragSoc;
    }
}

// Every refused input must give its exact reason and leave both parts empty. A fiscal code is
// unusable when it is numeric, has a digit among its first six characters, or is shorter than
// them. Four words are too many, and one or none too few. The surname fails when the words come in
// the other order, the name when its letters are missing.
TEST(NameSplitterTest, WhatCannotBeSplitSaysWhy) {
    // "ROSSI ACME SPA" fails where "ROSSI ACME SRL" passed: "ACMESPA" has no R for the code's name
    // letters M, R, A.
    const struct {
        const char* ragSoc;
        const char* cf;
        const char* failure;
    } cases[] = {
        {"ROSSI MARIO", "01234567897",
         "Il codice fiscale \"01234567897\" non è utilizzabile per la separazione di cognome e nome"},
        {"ROSSI MARIO", "RSS1RA80A01H501U",
         "Il codice fiscale \"RSS1RA80A01H501U\" non è utilizzabile per la separazione di cognome e nome"},
        {"ROSSI MARIO", "RSSMR",
         "Il codice fiscale \"RSSMR\" non è utilizzabile per la separazione di cognome e nome"},
        {"STUDIO DENTISTICO ROSSI MARIO", "RSSMRA80A01H501U",
         "Il cliente \"STUDIO DENTISTICO ROSSI MARIO\" contiene troppe parole nella ragione sociale per la "
         "separazione cognome nome automatica. Unire parole del nome o del cognome con trattino"},
        {"ROSSIMARIO", "RSSMRA80A01H501U",
         "Il cliente \"ROSSIMARIO\" ha meno di due parole nella ragione sociale per la separazione cognome "
         "nome "
         "automatica"},
        {"", "RSSMRA80A01H501U",
         "Il cliente \"\" ha meno di due parole nella ragione sociale per la separazione cognome nome "
         "automatica"},
        {"MARIO ROSSI", "RSSMRA80A01H501U",
         "Non è possibile individuare il cognome per il cliente \"MARIO ROSSI\" utilizzando il codice "
         "fiscale "
         "\"RSSMRA80A01H501U\""},
        {"ROSSI LUIGI", "RSSMRA80A01H501U",
         "Non è possibile individuare il nome per il cliente \"ROSSI LUIGI\" utilizzando il codice fiscale "
         "\"RSSMRA80A01H501U\""},
        {"ROSSI ACME SPA", "RSSMRA80A01H501U",
         "Non è possibile individuare il nome per il cliente \"ROSSI ACME SPA\" utilizzando il codice "
         "fiscale "
         "\"RSSMRA80A01H501U\""},
    };
    for (const auto& c : cases) {
        // These names are all ASCII, so the implicit conversion from const char* is enough; the
        // expected texts hold "è" and need fromUtf8.
        const NameSplit split = NameSplitter::ScomponiCognomeNome(c.ragSoc, c.cf);
        EXPECT_FALSE(split.ok) << c.ragSoc;
        EXPECT_EQ(split.failure, QString::fromUtf8(c.failure));
        EXPECT_TRUE(split.cognome.isEmpty() && split.nome.isEmpty());
    }
}

TEST(NameSplitterTest, FourWordsJoinedWithAHyphenSplit) {
    // Four words are refused even though the code fits. Joining the particle with a hyphen leaves
    // three words, which split as a one-word surname and a two-word name.
    EXPECT_FALSE(NameSplitter::ScomponiCognomeNome("DE LUCA MARIA LUISA", "DLCMLS70A41F205X").ok);
    const NameSplit split = NameSplitter::ScomponiCognomeNome("DE-LUCA MARIA LUISA", "DLCMLS70A41F205X");
    EXPECT_TRUE(split.ok);
    EXPECT_EQ(split.cognome, "DE-LUCA");
    EXPECT_EQ(split.nome, "MARIA LUISA");
}

// compute takes surname, name, sex and birth date plus a cadastral code and returns the
// sixteen-character code. For example, a female born on 1 February 1970 gets 70, B for February,
// and day 01 + 40 = 41. With no sex the last case is still treated as female: 31 + 40 = 71.
TEST(FiscalCodeCalculatorTest, CodesFromPersonalData) {
    const struct {
        const char* cognome;
        const char* nome;
        const char* sesso;
        QDate nascita;
        const char* cadastral;
        const char* code;
    } cases[] = {
        {"ROSSI", "MARIO", "M", {1980, 1, 1}, "H501", "RSSMRA80A01H501U"},
        {"Rossi", "Mario", "m", {1980, 1, 1}, "h501", "RSSMRA80A01H501U"}, // case does not matter
        {"VERDI", "LUIGIA", "F", {1970, 2, 1}, "F205", "VRDLGU70B41F205U"},
        {"D'ANGELO", "LUCA", "M", {1980, 1, 1}, "H501", "DNGLCU80A01H501H"}, // the apostrophe is no letter
        {"D´ANGELO", "LUCA", "M", {1980, 1, 1}, "H501", "DNGLCU80A01H501H"}, // nor is the stored accent
        {"BRUNO", "NICOLÒ", "M", {1980, 1, 1}, "H501", "BRNNCL80A01H501C"},  // Ò counts as O
        {"FO", "LI", "M", {1980, 1, 1}, "H501", "FOXLIX80A01H501P"},         // padded with X
        {"DE LUCA", "MARIA LUISA", "F", {1975, 3, 5}, "F205", "DLCMLS75C45F205U"}, // blanks ignored
        {"BIANCHI", "FRANCESCA", "", {2000, 12, 31}, "A944", "BNCFNC00T71A944X"},  // no sex: female
    };
    // Each case is compared on its own, and a wrong code reports the surname of the case.
    for (const auto& c : cases)
        EXPECT_EQ(
            FiscalCodeCalculator::compute(
                {QString::fromUtf8(c.cognome), QString::fromUtf8(c.nome), c.sesso, c.nascita}, c.cadastral),
            c.code)
            << c.cognome;
    // An empty cadastral code, a three-character one, or a null birth date yields an empty string
    // rather than a partial code.
    EXPECT_EQ(FiscalCodeCalculator::compute({"ROSSI", "MARIO", "M", {1980, 1, 1}}, ""), "");
    EXPECT_EQ(FiscalCodeCalculator::compute({"ROSSI", "MARIO", "M", {1980, 1, 1}}, "H50"), "");
    EXPECT_EQ(FiscalCodeCalculator::compute({"ROSSI", "MARIO", "M", {}}, "H501"), "");
}

// Only unaccented letters count: digits followed by accented capitals still give false.
TEST(FiscalFieldsTest, LetterTestAndForeignVatNumbers) {
    EXPECT_TRUE(StringaContieneLettere("rssmra80a01h501u"));
    EXPECT_FALSE(StringaContieneLettere("01234567897"));
    EXPECT_FALSE(StringaContieneLettere(QString::fromUtf8("0123ÀÈ")));
    const struct {
        const char* value;
        bool valid;
        const char* country;
        const char* number;
    } cases[] = {{"FR 12.345-678_9", true, "FR", "123456789"},
                 {"de123", true, "DE", "123"},
                 {"1R123", false, "1R", "123"},
                 {"F", false, "F", ""},
                 {"", false, "", ""}};
    // ScomponiPIEstera takes the first two characters, uppercased, as the country, and the country
    // is valid only when both are letters. "FR 12.345-678_9" gives FR and 123456789, with the
    // blank, dots, hyphen and underscore dropped. "1R123" is still split but marked invalid. One
    // character or an empty string leaves the number empty.
    for (const auto& c : cases) {
        const ForeignVatNumber split = ScomponiPIEstera(c.value);
        EXPECT_EQ(split.countryValid, c.valid) << c.value;
        EXPECT_EQ(split.country, c.country) << c.value;
        EXPECT_EQ(split.number, c.number) << c.value;
    }
    // A string of blanks counts as empty; one non-blank character makes it non-empty.
    EXPECT_TRUE(isEmptyValue(""));
    EXPECT_TRUE(isEmptyValue("   "));
    EXPECT_FALSE(isEmptyValue(" x"));
}
