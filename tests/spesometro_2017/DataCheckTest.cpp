// The data check of a period on a real archive, phase by phase: each case adds its rows to
// a sound company (VAT code 22, customer C1, supplier F1) and names the block of the
// summary it must produce, the warnings, and whether the export may go on.

#include "spesometro_2017/DataCheck.h"

#include "Spe2017Archive.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::RecordingViews;
using brivalo::testing::Spe2017Archive;
using brivalo::testing::Values;

namespace {

// Both ends are inclusive: the empty-period test places its only registration on April 1 as the
// first day outside.
const PeriodDays kFirstQuarter{{2024, 1, 1}, {2024, 3, 31}};
const QDate kDay(2024, 2, 15);
// The header of the block of non-blocking warnings. Its lines never stop the export on their own.
const char* const kWarnings = "Segnalazioni non bloccanti:";
// The closing line of the subject block of phase eight, compared exactly, accented letter
// included.
const QString kAdvice =
    QString::fromUtf8("Se il soggetto è presente più volte (sia in anagrafica clienti che in quella "
                      "fornitori, o ricorre più volte), verificare che abbia sempre i "
                      "nominativi inseriti");

// Describes one case: its setup, the expected block and lines, whether export may go on, and its
// warnings and switch. An empty header means no block is checked. An empty warnings list means the
// warnings block must be absent altogether, not merely empty.
struct PhaseCase {
    const char* name;
    std::function<void(Spe2017Archive&)> setup;
    const char* header; // the block expected ("" for none)
    QStringList lines;
    bool mayExport;
    QStringList warnings = {};
    bool ditteIndividuali = false;
};

/// The lines after `header` up to the next empty line; nothing when the header is absent.
std::optional<QStringList> blockAfter(const QStringList& summary, const QString& header) {
    // Takes the first occurrence of the header only; the block ends at the first empty line or at
    // the end of the summary.
    const qsizetype at = summary.indexOf(header);
    if (at < 0)
        return std::nullopt;
    QStringList lines;
    for (qsizetype i = at + 1; i < summary.size() && !summary[i].isEmpty(); ++i)
        lines << summary[i];
    return lines;
}

// The recorded view events are thrown away here, and only the CheckResult is returned. The tests
// that inspect the views call ControlloDati on their own DataCheck instead.
CheckResult check(Spe2017Archive& archive, bool ditteIndividuali = false) {
    ExportSettings settings;
    settings.ditteIndividuali = ditteIndividuali;
    RecordingViews views;
    return DataCheck(archive.transaction(), settings, views).run(kFirstQuarter);
}

void runCases(const std::vector<PhaseCase>& cases) {
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Spe2017Archive archive;
        // A fresh archive with the basic rows for each case, so no case sees the rows added by
        // another.
        archive.basics();
        c.setup(archive);
        const CheckResult result = check(archive, c.ditteIndividuali);
        const std::string shown = result.summary.join("\n").toStdString();
        // Tests the first character of the header, so "" skips the block check.
        if (*c.header) {
            EXPECT_EQ(blockAfter(result.summary, c.header), c.lines) << shown;
        }
        if (c.warnings.isEmpty()) {
            EXPECT_FALSE(blockAfter(result.summary, kWarnings)) << shown;
        } else {
            EXPECT_EQ(blockAfter(result.summary, kWarnings), c.warnings) << shown;
        }
        // mayExport and the final "Impossibile procedere" line must agree: a case that may not
        // export must show that line, and one that may must not.
        EXPECT_EQ(result.mayExport, c.mayExport);
        EXPECT_EQ(result.summary.contains("Impossibile procedere"), !c.mayExport);
    }
}

// A registration of the period with a customer (or, with `supplier`, a supplier instead).
void sale(Spe2017Archive& a, const QString& code, const QString& customer) {
    // Only the customer column is overridden; the other columns of the registration come from the
    // archive helper.
    a.registration(code, kDay, {{"CODICECLIENTE", customer}});
}
void purchase(Spe2017Archive& a, const QString& code, const QString& supplier) {
    // Sets the customer to NULL so the registration carries only the supplier, and marks it with
    // register type "A".
    a.registration(code, kDay,
                   {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", supplier}, {"TIPOREGISTROIVA", "A"}});
}

} // namespace

TEST(DataCheckTest, AnEmptyPeriodStopsWithTheFirstPhaseOnly) {
    Spe2017Archive archive;
    archive.basics();
    // The only registration falls outside the period, so phase one finds nothing. The summary is
    // exactly its message, an empty line and the stop line, with no other phase reported.
    archive.registration("1", {2024, 4, 1}); // the day after the period
    const CheckResult result = check(archive);
    EXPECT_FALSE(result.mayExport);
    EXPECT_EQ(
        result.summary,
        QStringList({"Non sono state rilevate registrazoni idonee all'elaborazione nel periodo indicato", "",
                     "Impossibile procedere"}));
}

// With nothing to report, no summary is shown. There are ten events: the progress title, the eight
// phase steps at indexes 1 to 8, and the final hide. The step texts are compared exactly, so the
// space before "\r" in the first one is part of the expected text.
TEST(DataCheckTest, ASoundPeriodShowsNoSummaryAndEveryPhaseAsAStep) {
    Spe2017Archive archive;
    archive.basics();
    sale(archive, "1", "C1");
    purchase(archive, "2", "F1");
    ExportSettings settings;
    RecordingViews views;
    EXPECT_TRUE(DataCheck(archive.transaction(), settings, views).ControlloDati(kFirstQuarter));
    EXPECT_TRUE(views.summaries.empty());
    ASSERT_EQ(views.events.size(), 10);
    EXPECT_EQ(views.events.front(), "progress Controllo dati");
    EXPECT_EQ(views.events[1], "step Verifica presenza registrazioni idonee \r(fase 1 di 8)");
    EXPECT_EQ(views.events[4], "step Verifica intestazione registrazioni\r(fase 4 di 8)");
    EXPECT_EQ(views.events[8], "step Verifica presenza nominativi su istanze multiple\r(fase 8 di 8)");
    EXPECT_EQ(views.events.back(), "hide");
}

TEST(DataCheckTest, OnlyWarningsShowTheSummaryAndLetTheExportGoOn) {
    Spe2017Archive archive;
    archive.basics();
    // A customer without a VAT number whose fiscal code holds only digits produces a warning only,
    // so ControlloDati still returns true.
    archive.customer("C2", {{"PI", QVariant()}, {"CF", "98765432109"}});
    sale(archive, "1", "C2");
    ExportSettings settings;
    RecordingViews views;
    EXPECT_TRUE(DataCheck(archive.transaction(), settings, views).ControlloDati(kFirstQuarter));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_EQ(views.summaries[0],
              QStringList({kWarnings,
                           "- Cliente con codice: C2 senza partita IVA ma con C.F. privo di "
                           "lettere",
                           ""}));
    // The summary is shown after the progress view is hidden, as the last event.
    EXPECT_EQ(views.events.mid(views.events.size() - 2), QStringList({"hide", "summary"}));
}

TEST(DataCheckTest, PhasesTwoToFiveJudgeTheRegistrations) {
    runCases({
        {"a line without VAT code, no lines at all, a code missing from CODIVA",
         [](Spe2017Archive& a) {
             a.insert("PNOTA", {{"CODICEINTERNO", "10"},
                                {"DATAREGISTRAZIONE", kDay},
                                {"TIPOREGISTROIVA", "V"},
                                {"CODICECLIENTE", "C1"}});
             a.insert("PNOTA", {{"CODICEINTERNO", "9"},
                                {"DATAREGISTRAZIONE", kDay},
                                {"TIPOREGISTROIVA", "V"},
                                {"CODICECLIENTE", "C1"}});
             a.line("9", 1, "");
             a.line("9", 2, "0");
             a.insert("PNOTA", {{"CODICEINTERNO", "100"},
                                {"DATAREGISTRAZIONE", kDay},
                                {"TIPOREGISTROIVA", "V"},
                                {"CODICECLIENTE", "C1"}});
             a.line("100", 1, "99");
             sale(a, "11", "C1");
         },
         "Rilevate registrazioni senza movimenti con codici IVA:",
         {"- Registrazione con codice interno: 9", "- Registrazione con codice interno: 10",
          "- Registrazione con codice interno: 100"},
         false},
        {"zero rates without nature, used or not",
         [](Spe2017Archive& a) {
             a.vatCode("E10", 0);
             a.vatCode("N8", 0, "N3");
             a.vatCode("FC", QVariant(), "");
             a.vatCode("X0", 0);
             a.vatCode("10", 10);
             sale(a, "1", "C1");
             a.line("1", 2, "E10");
             a.line("1", 3, "N8");
             a.line("1", 4, "10");
             sale(a, "2", "C1");
             a.line("2", 2, "FC");
         },
         "Rilevati codici IVA non classificati per lo spesometro (v. 2017):",
         {"- Codice IVA: E10", "- Codice IVA: FC"},
         false},
        {"neither customer nor supplier, NULL or empty",
         [](Spe2017Archive& a) {
             a.registration("1", kDay, {{"CODICECLIENTE", QVariant()}});
             a.registration("2", kDay, {{"CODICECLIENTE", ""}, {"CODICEFORNITORE", ""}});
             sale(a, "3", "C1");
         },
         "Rilevate registrazioni senza cliente né fornitore:",
         {"- Registrazione con codice interno: 1", "- Registrazione con codice interno: 2"},
         false},
        {"receipts of natural persons: a VAT number NULL or empty alike",
         [](Spe2017Archive& a) {
             a.supplier("F2", {{"PI", QVariant()},
                               {"CF", "RSSMRA80A01H501U"},
                               {"PFCOGNOME", "ROSSI"},
                               {"PFNOME", "MARIO"}});
             a.supplier(
                 "F3",
                 {{"PI", ""}, {"CF", "VRDLGU70B41F205X"}, {"PFCOGNOME", "VERDI"}, {"PFNOME", "LUIGIA"}});
             a.supplier("F4", {{"PI", QVariant()}, {"CF", "98765432109"}});
             purchase(a, "1", "F2");
             purchase(a, "2", "F3");
             purchase(a, "3", "F4");
             purchase(a, "4", "F1");
         },
         "Rilevate registrazioni identificate come ricevute emesse da persone fisiche (fornitori senza "
         "partita "
         "IVA ma con codice fiscale alfanumerico):",
         {"- Registrazione con codice interno: 1, fornitore F2",
          "- Registrazione con codice interno: 2, fornitore F3"},
         false,
         {"- Fornitore con codice: F4 senza partita IVA ma con C.F. privo di lettere"}},
    });
}

TEST(DataCheckTest, PhaseSixJudgesTheCustomers) {
    const char* const header = "Rilevati clienti con anomalie:";
    // Returns a setup that adds customer C2 with the given column values and one sale to it, so
    // that phase six judges C2.
    auto one = [](const Values& values) {
        return [values](Spe2017Archive& a) {
            a.customer("C2", values);
            sale(a, "1", "C2");
        };
    };
    runCases({
        {"a code the table lacks",
         [](Spe2017Archive& a) { sale(a, "1", "C99"); },
         header,
         {"- Cliente con codice: C99 non trovato in anagrafica"},
         false},
        {"no fiscal data, NULL or empty",
         one({{"PI", QVariant()}, {"CF", ""}, {"PIESTERA", " "}}),
         header,
         {"- Cliente con codice: C2 senza dati fiscali (C.F., P.I., P.I. Estera)"},
         false},
        {"foreign VAT number beside a VAT number",
         one({{"PIESTERA", "FR12345678901"}}),
         header,
         {"- Cliente con codice: C2 con partita IVA estera valorizzata oltre a C.F. e/o P.I."},
         false},
        {"a foreign VAT number without country",
         one({{"PI", QVariant()}, {"CF", QVariant()}, {"PIESTERA", "12345678"}}),
         header,
         {"- Cliente con codice: C2 con partita IVA estera 12345678 non valida (Codice ISO nazione "
          "mancante)"},
         false},
        {"a foreign VAT number cut to twelve",
         one({{"PI", QVariant()}, {"CF", QVariant()}, {"PIESTERA", "de 123.456-789_0123"}}),
         "",
         {},
         true,
         {QString::fromUtf8(
             "- Cliente con codice: C2 partita IVA estera de 123.456-789_0123 verrà troncata a "
             "123456789012")}},
        {"a foreign VAT number with blanks and dots is valid",
         one({{"PI", QVariant()}, {"CF", QVariant()}, {"PIESTERA", "FR 12.345"}}),
         "",
         {},
         true},
        {"a company's fiscal code without VAT number",
         one({{"PI", QVariant()}, {"CF", "98765432109"}}),
         "",
         {},
         true,
         {"- Cliente con codice: C2 senza partita IVA ma con C.F. privo di lettere"}},
        {"a natural person without names",
         one({{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}}),
         header,
         {"- Cliente con codice: C2 identificato come persona fisica ma senza cognome e nome"},
         false},
        {"a natural person without surname",
         one({{"PI", ""}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", ""}, {"PFNOME", "MARIO"}}),
         header,
         {"- Cliente con codice: C2 identificato come persona fisica ma senza cognome"},
         false},
        {"a natural person without first name",
         one({{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", "ROSSI"}}),
         header,
         {"- Cliente con codice: C2 identificato come persona fisica ma senza nome"},
         false},
        {"a natural person with names",
         one({{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", "ROSSI"}, {"PFNOME", "MARIO"}}),
         "",
         {},
         true},
        {"a sole proprietorship without names, switch off",
         one({{"PI", "10000000008"}, {"CF", "RSSMRA80A01H501U"}}),
         "",
         {},
         true},
        {"a sole proprietorship without names, switch on",
         one({{"PI", "10000000008"}, {"CF", "RSSMRA80A01H501U"}}),
         header,
         {"- Cliente con codice: C2 identificato come ditta individuale ma senza cognome e/o nome"},
         false,
         {},
         true},
        {"a natural person without names, switch on",
         one({{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}}),
         header,
         {"- Cliente con codice: C2 identificato come persona fisica ma senza cognome e nome",
          "- Cliente con codice: C2 identificato come ditta individuale ma senza cognome e/o nome"},
         false,
         {},
         true},
    });
}

TEST(DataCheckTest, SameFiscalCodeOrVatNumberWithOtherValuesAreWarnings) {
    runCases({
        {"two customers, one fiscal code, two VAT numbers",
         [](Spe2017Archive& a) {
             a.customer("C2", {{"PI", "11111111115"}, {"CF", "22222222226"}});
             a.customer("C3", {{"PI", "33333333331"}, {"CF", "22222222226"}});
             sale(a, "1", "C2");
             sale(a, "2", "C3");
         },
         "",
         {},
         true,
         {"- Cliente con codice: C2 ha lo stesso C.F. del cliente C3 ma differenti valori per P.I. "
          "(\"33333333331\" e \"11111111115\")",
          "- Cliente con codice: C3 ha lo stesso C.F. del cliente C2 ma differenti valori per P.I. "
          "(\"11111111115\" e \"33333333331\")"}},
        {"a customer and a supplier with one VAT number, fiscal code NULL or not",
         [](Spe2017Archive& a) {
             a.customer("C2", {{"PI", "44444444440"}, {"CF", QVariant()}});
             a.supplier("F2", {{"PI", "44444444440"}, {"CF", "44444444440"}});
             sale(a, "1", "C2");
             purchase(a, "2", "F2");
         },
         "",
         {},
         true,
         {"- Cliente con codice: C2 ha la stessa P.I. del fornitore F2 ma differenti valori per C.F. "
          "(\"44444444440\" e \"\")",
          "- Fornitore con codice: F2 ha la stessa P.I. del cliente C2 ma differenti valori per C.F. "
          "(\"\" e \"44444444440\")"}},
        {"a VAT number NULL on one and empty on the other is the same",
         [](Spe2017Archive& a) {
             a.customer("C2", {{"PI", QVariant()}, {"CF", "55555555557"}});
             a.customer("C3", {{"PI", ""}, {"CF", "55555555557"}});
             sale(a, "1", "C2");
         },
         "",
         {},
         true,
         {"- Cliente con codice: C2 senza partita IVA ma con C.F. privo di lettere"}},
        {"suppliers look among suppliers first",
         [](Spe2017Archive& a) {
             a.supplier("F2", {{"PI", "66666666664"}, {"CF", "77777777771"}});
             a.supplier("F3", {{"PI", "88888888883"}, {"CF", "77777777771"}});
             a.customer("C2", {{"PI", "99999999996"}, {"CF", "77777777771"}});
             purchase(a, "1", "F2");
         },
         "",
         {},
         true,
         {"- Fornitore con codice: F2 ha lo stesso C.F. del fornitore F3 ma differenti valori per P.I. "
          "(\"88888888883\" e \"66666666664\")",
          "- Fornitore con codice: F2 ha lo stesso C.F. del cliente C2 ma differenti valori per P.I. "
          "(\"99999999996\" e \"66666666664\")"}},
    });
}

// Phase eight judges a subject through one representative record, even one with no registration.
// Here C2 is never sold to, yet its missing first name blocks the export. In the second case the
// customer with the highest code represents the subject, so C3, which has its names, lets it pass.
TEST(DataCheckTest, PhaseEightJudgesTheSubjectsByTheirRepresentativeRecord) {
    const char* const header = "Rilevati soggetti con anomalie:";
    // Each subject message carries the identifiers on "\r\n"-separated lines, unlike the lone "\r"
    // of namesWarning.
    const QString person = "\r\nCF: \"RSSMRA80A01H501U\"\r\nPI: \"\"\r\nPI Estera: \"\"";
    runCases({
        {"a supplier with names, its customer record without: the customer represents it",
         [](Spe2017Archive& a) {
             a.customer("C2", {{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", "ROSSI"}});
             a.supplier("F2", {{"PI", QVariant()},
                               {"CF", "RSSMRA80A01H501U"},
                               {"PFCOGNOME", "ROSSI"},
                               {"PFNOME", "MARIO"}});
             purchase(a, "1", "F2");
         },
         header,
         {"- Soggetto identificato come persona fisica ma sprovvisto di cognome e/o nome" + person, kAdvice},
         false},
        {"the customer with the highest code represents the subject",
         [](Spe2017Archive& a) {
             a.customer("C2", {{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}});
             a.customer("C3", {{"PI", QVariant()},
                               {"CF", "RSSMRA80A01H501U"},
                               {"PFCOGNOME", "ROSSI"},
                               {"PFNOME", "MARIO"}});
             sale(a, "1", "C3");
         },
         "",
         {},
         true},
        {"sole proprietorships, switch on",
         [](Spe2017Archive& a) {
             // Only the supplier exists and it lacks a first name. With the switch on, the
             // sole-proprietorship message quotes its VAT number.
             a.supplier("F2", {{"PI", "10000000008"}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", "ROSSI"}});
             purchase(a, "1", "F2");
         },
         header,
         {"- Soggetto identificato come ditta individuale ma sprovvisto di cognome e/o nome\r\nCF: "
          "\"RSSMRA80A01H501U\"\r\nPI: \"10000000008\"\r\nPI Estera: \"\"",
          kAdvice},
         false,
         {},
         true},
    });
}

TEST(DataCheckTest, TheSubjectBlockEndsWithItsAdvice) {
    Spe2017Archive archive;
    archive.basics();
    archive.customer("C2", {{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}});
    sale(archive, "1", "C2");
    const CheckResult result = check(archive);
    const qsizetype at = result.summary.indexOf("Rilevati soggetti con anomalie:");
    ASSERT_GE(at, 0);
    // The subject block is the header, one message, the advice line and an empty line. So the
    // advice sits two lines below the header, and the summary still ends with the stop line.
    EXPECT_EQ(result.summary.mid(at + 2, 2), QStringList({kAdvice, ""}));
    EXPECT_EQ(result.summary.last(), "Impossibile procedere");
}

TEST(DataCheckTest, AnArchiveWhoseVatCodesLackTheNatureColumnHasThemUnclassified) {
    Spe2017Archive archive;
    archive.basics();
    archive.vatCode("E10", 0);
    // Without the nature column, a used code with rate 0 is reported as unclassified rather than
    // making the check fail.
    archive.execute("ALTER TABLE CODIVA DROP CLASSSP2017");
    sale(archive, "1", "C1");
    archive.line("1", 2, "E10");
    const CheckResult result = check(archive);
    EXPECT_EQ(blockAfter(result.summary, "Rilevati codici IVA non classificati per lo spesometro (v. 2017):"),
              QStringList({"- Codice IVA: E10"}));
}
