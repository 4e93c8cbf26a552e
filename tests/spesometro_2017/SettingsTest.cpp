// The Spe17_ settings: the lists the window builds from them, the export rules and the
// window's own settings stored company-wide and read back, the activity types.

#include "spesometro_2017/ExportRules.h"
#include "spesometro_2017/ExportSettings.h"
#include "spesometro_2017/HeaderSettings.h"

#include "MailEnvironment.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::MailEnvironment;

// Checks the settings layer two ways: the pure helpers (parseSettingList,
// ExportSettings::fromRules, ActivityTypes) on literal tables of cases, and ExportRulesStore and
// HeaderSettingsStore against a MailEnvironment, saving, loading back and reading the raw rows
// through storedValue. ExportSettings is always built from an ExportRules value, so the store
// tests load first and convert afterwards. Each table-driven loop streams its input into the
// failure message, so a broken case names itself.
TEST(SettingListTest, ListsAreSplitAsTheDialogsHintsSay) {
    // Both ";" and whitespace separate entries, and surrounding blanks and tabs are trimmed. Only
    // a final empty field is dropped: "FV;;" gives {"FV", ""} and "FV;;NC" keeps the middle empty
    // entry, while ";" alone gives nothing. A quoted entry stays whole and its inner ";" comes
    // back as ",". Order is kept and nothing is sorted or merged, as "V1;V10;A2;" shows.
    const struct {
        const char* value;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"FV", {"FV"}},
        {"FV;NC;", {"FV", "NC"}},
        {"FV;;NC", {"FV", "", "NC"}},
        {"FV; NC", {"FV", "NC"}},
        {"FV NC", {"FV", "NC"}},
        {"  FV ;\tNC ", {"FV", "NC"}},
        {"FV;;", {"FV", ""}},
        {"\"A B;C\";D", {"A B,C", "D"}},
        {"V1;V10;A2;", {"V1", "V10", "A2"}},
        {";", {}},
    };
    // The stored string goes into the failure message so a failing row can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(parseSettingList(c.value), c.entries) << c.value;
}

// inclusionMode is true only for the exact text "INCLUSE": lower case, a trailing blank, the other
// mode and the empty string all read false.
TEST(SettingListTest, TheCausaliModeIsInclusionOnlyForExactlyIncluse) {
    const struct {
        const char* stored;
        bool inclusion;
    } cases[] = {{"INCLUSE", true}, {"incluse", false}, {"ESCLUSE", false}, {"", false}, {"INCLUSE ", false}};
    for (const auto& c : cases) {
        // A fresh ExportRules for each case, so tipoGestCau is the only field that differs between
        // runs.
        ExportRules rules;
        rules.tipoGestCau = c.stored;
        EXPECT_EQ(ExportSettings::fromRules(rules).inclusionMode, c.inclusion) << c.stored;
    }
    ExportRules rules;
    rules.esportaDitteIndividuali = "1";
    // ditteIndividuali reads true for "1" and false for "S", so only "1" counts as yes.
    EXPECT_TRUE(ExportSettings::fromRules(rules).ditteIndividuali);
    rules.esportaDitteIndividuali = "S";
    EXPECT_FALSE(ExportSettings::fromRules(rules).ditteIndividuali);
}

// A fresh MailEnvironment has no Spe17_ rows, so the first load shows how absent keys read before
// anything is saved.
TEST(ExportRulesStoreTest, AbsentKeysReadEmptyAndWrittenOnesComeBackCompanyWide) {
    MailEnvironment env;
    ExportRulesStore store(env.environment());
    const ExportRules empty = store.load();
    EXPECT_TRUE(empty.cauNoteAddebito.isEmpty());
    EXPECT_FALSE(empty.inclusionMode());
    // An absent list key gives an empty string, and that converts to an empty list, matching the
    // "" case of the list parser.
    EXPECT_TRUE(ExportSettings::fromRules(empty).causaliEscluse.isEmpty());

    ExportRules rules;
    rules.cauNoteAddebito = "ND;NDA";
    rules.tipoGestCau = "INCLUSE";
    rules.causaliEscluse = "GC";
    rules.causaliIncluse = "FV;FA";
    rules.regIvaEsclusi = "V2;A10";
    rules.codIvaRevCharge = "RC22";
    rules.codiciIvaSplitPayment = "SP22";
    rules.codiciIvaAcquistiIntra = "N41";
    rules.tipoAcquistiIntra = "TD10";
    rules.esportaCap = "1";
    rules.esportaDitteIndividuali = "0";
    // ASSERT rather than EXPECT, so the reads below never run against a store whose save failed.
    ASSERT_TRUE(store.save(rules));

    const ExportRules read = store.load();
    EXPECT_EQ(read.cauNoteAddebito, "ND;NDA");
    EXPECT_EQ(read.causaliIncluse, "FV;FA");
    EXPECT_EQ(read.regIvaEsclusi, "V2;A10");
    EXPECT_EQ(read.tipoAcquistiIntra, "TD10");
    EXPECT_EQ(read.esportaCap, "1");
    EXPECT_TRUE(read.inclusionMode());
    // Each key in its own column, in rows without a user.
    EXPECT_EQ(env.storedValue("Spe17_CausaliIncluse", "MEMO"), "FV;FA");
    EXPECT_EQ(env.storedValue("Spe17_CausaliIncluse", "TESTO"), "");
    EXPECT_EQ(env.storedValue("Spe17_TipoGestCau", "TESTO"), "INCLUSE");
    EXPECT_EQ(env.storedValue("Spe17_TipoAcquistiIntra", "MEMO"), "TD10");

    // The list fields come out of fromRules split like parseSettingList does: "V2;A10" gives two
    // entries in stored order.
    const ExportSettings settings = ExportSettings::fromRules(read);
    EXPECT_EQ(settings.registriEsclusi, QStringList({"V2", "A10"}));
    EXPECT_EQ(settings.causaliNoteAddebito, QStringList({"ND", "NDA"}));
}

// A "'" saved in a causali list comes back from load as "´". The header path field further on
// keeps its apostrophe, so the swap does not reach every field.
TEST(ExportRulesStoreTest, AnApostropheReadsBackAsTheAcuteAccent) {
    MailEnvironment env;
    ExportRulesStore store(env.environment());
    ExportRules rules;
    rules.causaliEscluse = "D'A;GC";
    ASSERT_TRUE(store.save(rules));
    EXPECT_EQ(store.load().causaliEscluse, QString::fromUtf8("D´A;GC"));
}

// Absent header keys load as 0 for the export kind, false for the check boxes and empty for the
// texts.
TEST(HeaderSettingsTest, DefaultsWhenAbsentAndARoundTrip) {
    MailEnvironment env;
    HeaderSettingsStore store(env.environment());
    const HeaderSettings absent = store.load();
    EXPECT_EQ(absent.tipoExport, 0);
    EXPECT_FALSE(absent.dichiaranteDiverso);
    EXPECT_FALSE(absent.correzioneVantrel);
    EXPECT_TRUE(absent.percorsoFiles.isEmpty());

    HeaderSettings s;
    s.tipoExport = 1;
    s.percorsoFiles = "C:\\Export\\Dell'Orto\\";
    s.tipoAttivitaContribuente = "3A";
    s.dichiaranteDiverso = true;
    s.cfDichiarante = "RSSMRA80A01H501U";
    s.codiceCarica = "1";
    s.cfSocDichiarante = "01234567897";
    s.tipoAttivitaDichiarante = "0";
    s.cfIncaricato = "VRDLGU70B41F205X";
    s.mailDestinazione = "ufficio@studio.it";
    s.correzioneVantrel = true;
    s.archivioVantrel = "C:\\Vantrel\\agenda.fdb";
    // ASSERT so the field-by-field comparisons never read a store the save left untouched.
    ASSERT_TRUE(store.save(s));
    const HeaderSettings r = store.load();
    EXPECT_EQ(r.tipoExport, 1);
    EXPECT_EQ(r.percorsoFiles, s.percorsoFiles); // a folder keeps its apostrophe
    EXPECT_EQ(r.tipoAttivitaContribuente, "3A");
    EXPECT_TRUE(r.dichiaranteDiverso);
    EXPECT_EQ(r.cfDichiarante, s.cfDichiarante);
    EXPECT_EQ(r.codiceCarica, "1");
    EXPECT_EQ(r.cfSocDichiarante, s.cfSocDichiarante);
    EXPECT_EQ(r.tipoAttivitaDichiarante, "0");
    EXPECT_EQ(r.cfIncaricato, s.cfIncaricato);
    EXPECT_EQ(r.mailDestinazione, s.mailDestinazione);
    EXPECT_TRUE(r.correzioneVantrel);
    EXPECT_EQ(r.archivioVantrel, s.archivioVantrel);
    // A true boolean is stored as the text "1".
    EXPECT_EQ(env.storedValue("Spe17_DichiaranteDiverso"), "1");

    // A non-numeric text is written straight into the export kind's row, going around the store's
    // save.
    env.environment().SettaValoreTabX("Spe17_TipoExport", "X");
    EXPECT_EQ(store.load().tipoExport, 0); // not a whole number: spesometro
}

// The tables hold 11 taxpayer and 13 declarant entries, and indexOf matches codes exactly and
// case-sensitively: "3a" is not "3A", and "", "0" (taxpayer) or "12" (declarant) give no index.
TEST(ActivityTypesTest, CodesMapToEntriesExactly) {
    const auto& taxpayer = ActivityTypes::taxpayer();
    const auto& declarant = ActivityTypes::declarant();
    ASSERT_EQ(taxpayer.size(), 11u);
    ASSERT_EQ(declarant.size(), 13u);
    EXPECT_EQ(taxpayer.front().text, "Impresa individuale");
    EXPECT_EQ(declarant.front().text, "Non conosciuta");
    EXPECT_EQ(taxpayer.back().code, "11");
    const struct {
        // The cases hold references to the two tables returned by the accessors.
        const std::vector<ActivityType>& list;
        const char* code;
        std::optional<int> index;
    } cases[] = {{taxpayer, "2", 0},
                 {taxpayer, "3A", 2},
                 {taxpayer, "0", std::nullopt},
                 {taxpayer, "", std::nullopt},
                 {taxpayer, "3a", std::nullopt},
                 {declarant, "0", 0},
                 {declarant, "11", 12},
                 {declarant, "12", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ActivityTypes::indexOf(c.list, c.code), c.index) << c.code;
    // An index of -1, a combo box with nothing selected, gives an empty code.
    EXPECT_EQ(ActivityTypes::codeAt(taxpayer, -1), "");
    EXPECT_EQ(ActivityTypes::codeAt(declarant, 4), "3A");
    EXPECT_EQ(taxpayer[6].text, QString::fromUtf8("Società di persone ed equiparate"));
}
