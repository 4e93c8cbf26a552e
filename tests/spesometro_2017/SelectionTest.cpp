// The selection of a period's registrations on a real archive: dates at the period's
// edges, register type, causali in both modes, excluded registers compared whole, the
// "<NOSP>" and "NOSPESOMETRO" tags; and the statement's text.

#include "spesometro_2017/RegistrationSelection.h"
#include "spesometro_2017/SelectedRegistrations.h"

#include "Spe2017Archive.h"
#include "platform/firebird/Statement.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::firebird::Transaction;
using brivalo::testing::Spe2017Archive;
using brivalo::testing::Values;

namespace {

// The registrations selected, by both forms of the selection: the one statement the files
// nest, and the journal read with the counterparts in memory. They must agree.
QStringList selected(Spe2017Archive& archive, const ExportSettings& settings, const PeriodDays& days) {
    const RegistrationSelection selection(settings, days);
    Transaction& transaction = archive.transaction();
    QStringList byStatement;
    // The statement's first column is read as the registration's internal code.
    auto statement = selection.ComponiSQLRegistrazioni().prepare(transaction);
    statement->execute();
    while (statement->next())
        byStatement << statement->text(0);
    QStringList inMemory;
    // The in-memory reading needs the customers and suppliers loaded up front to apply their tags,
    // and one load serves the whole read.
    const CounterpartDirectory counterparts = CounterpartDirectory::load(transaction);
    for (const SelectedRegistration& r : SelectedRegistrations::read(transaction, selection, counterparts))
        inMemory << r.codiceInterno;
    // Neither form promises an order, so both lists are sorted by internal code before being
    // compared. The returned list keeps that order, which is why the tests list their expected
    // codes numerically.
    std::sort(byStatement.begin(), byStatement.end(), SelectedRegistrations::internalCodeLess);
    std::sort(inMemory.begin(), inMemory.end(), SelectedRegistrations::internalCodeLess);
    EXPECT_EQ(byStatement, inMemory);
    return inMemory;
}

// Both edges are inclusive: registrations on 1 January and on 31 March are selected.
const PeriodDays kFirstQuarter{{2024, 1, 1}, {2024, 3, 31}};

} // namespace

// Excluded are dates outside the period, a null or empty register type, and "<nosp>" in the
// description in any case. So is a customer INFO13 or supplier INFO11 holding "<NOSP>" or
// "NOSPESOMETRO" anywhere. Plain "NOSP" excludes nothing. A registration with no counterpart, or
// with a customer code the table lacks, is still selected.
TEST(RegistrationSelectionTest, RegistrationsOfThePeriodWithARegisterAndNoTags) {
    Spe2017Archive archive;
    archive.basics();
    archive.customer("C2", {{"INFO13", "cliente <nosp>"}});
    archive.customer("C3", {{"INFO13", "NoSpesometro"}});
    archive.supplier("F2", {{"INFO11", "<NOSP>"}});
    archive.supplier("F3", {{"INFO11", "da NOSPESOMETRO"}});
    const struct {
        const char* code;
        QDate date;
        Values values;
        bool selected;
    } cases[] = {
        {"1", {2024, 1, 1}, {}, true},
        {"2", {2024, 3, 31}, {}, true},
        {"3", {2023, 12, 31}, {}, false},
        {"4", {2024, 4, 1}, {}, false},
        {"5", {2024, 2, 1}, {{"TIPOREGISTROIVA", QVariant()}}, false},
        {"6", {2024, 2, 1}, {{"TIPOREGISTROIVA", ""}}, false},
        {"7", {2024, 2, 1}, {{"DESCRIZIONESUPPLEMENTARE", "fattura <nosp> di prova"}}, false},
        {"8", {2024, 2, 1}, {{"DESCRIZIONESUPPLEMENTARE", "fattura NOSP"}}, true},
        {"9", {2024, 2, 1}, {{"CODICECLIENTE", "C2"}}, false},
        {"10", {2024, 2, 1}, {{"CODICECLIENTE", "C3"}}, false},
        {"11", {2024, 2, 1}, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F2"}}, false},
        {"12", {2024, 2, 1}, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F3"}}, false},
        {"13", {2024, 2, 1}, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F1"}}, true},
        {"14", {2024, 2, 1}, {{"CODICECLIENTE", QVariant()}}, true}, // neither: phase 4 stops it
        {"15", {2024, 2, 1}, {{"CODICECLIENTE", "C99"}}, true},      // a code the table lacks
    };
    QStringList expected;
    for (const auto& c : cases) {
        archive.registration(c.code, c.date, c.values);
        if (c.selected)
            expected << c.code;
    }
    EXPECT_EQ(selected(archive, ExportSettings{}, kFirstQuarter), expected);
}

// Rows 1–4 differ by causale and rows 5–8 by register, the rest coming from the archive defaults.
// Exclusion mode drops the listed causali and keeps a null one. Inclusion mode keeps only listed
// ones, and with an empty list keeps everything, ignoring the excluded list. Registers are
// compared whole, as type and number: "V1" drops the default rows but not V10 or V100, and a null
// number is never dropped.
TEST(RegistrationSelectionTest, CausaliAndRegistersFollowTheRules) {
    Spe2017Archive archive;
    archive.basics();
    const struct {
        const char* code;
        Values values;
    } rows[] = {
        {"1", {{"CAUSALE", "FV"}}},
        {"2", {{"CAUSALE", "NC"}}},
        {"3", {{"CAUSALE", QVariant()}}},
        {"4", {{"CAUSALE", "GC"}}},
        {"5", {{"NREGISTROIVA", "10"}}},
        {"6", {{"NREGISTROIVA", "100"}}},
        {"7", {{"TIPOREGISTROIVA", "A"}, {"NREGISTROIVA", "1"}}},
        {"8", {{"NREGISTROIVA", QVariant()}}},
    };
    for (const auto& r : rows)
        archive.registration(r.code, {2024, 2, 1}, r.values);

    auto settings = [](bool inclusion, QStringList excluded, QStringList included, QStringList registers) {
        ExportSettings s;
        s.inclusionMode = inclusion;
        s.causaliEscluse = excluded;
        s.causaliIncluse = included;
        s.registriEsclusi = registers;
        return s;
    };
    const struct {
        const char* name;
        ExportSettings settings;
        QStringList expected;
    } cases[] = {
        {"no rule", settings(false, {}, {}, {}), {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"excluded causali", settings(false, {"NC", "GC"}, {"FV"}, {}), {"1", "3", "5", "6", "7", "8"}},
        {"included causali", settings(true, {"FV"}, {"NC", "GC"}, {}), {"2", "4"}},
        {"inclusion without list", settings(true, {"FV"}, {}, {}), {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"register V1", settings(false, {}, {}, {"V1"}), {"5", "6", "7", "8"}},
        {"registers V10 and V100", settings(false, {}, {}, {"V10", "V100"}), {"1", "2", "3", "4", "7", "8"}},
        {"register A1", settings(false, {}, {}, {"A1"}), {"1", "2", "3", "4", "5", "6", "8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selected(archive, c.settings, kFirstQuarter), c.expected) << c.name;
}

// Without lists, the statement binds only the two period dates and mentions no causale. With
// lists, each code becomes its own placeholder joined by OR. The values follow the dates in order:
// included causali first, then the excluded register.
TEST(RegistrationSelectionTest, TheStatementHoldsOnlyItsFixedConditionsWithoutLists) {
    const BoundSql sql = RegistrationSelection(ExportSettings{}, kFirstQuarter).ComponiSQLRegistrazioni();
    EXPECT_EQ(sql.values(), QVariantList({QDate(2024, 1, 1), QDate(2024, 3, 31)}));
    EXPECT_EQ(sql.text().count("AND("), 7); // the period's end, the register type and the five tags
    EXPECT_FALSE(sql.text().contains("CAUSALE"));

    ExportSettings s;
    s.inclusionMode = true;
    s.causaliIncluse = {"FV", "NC"};
    s.registriEsclusi = {"V1"};
    const BoundSql with = RegistrationSelection(s, kFirstQuarter).ComponiSQLRegistrazioni();
    EXPECT_TRUE(with.text().contains("      (PNOTA.CAUSALE=?)\n      OR\n      (PNOTA.CAUSALE=?)\n"));
    EXPECT_EQ(with.values().mid(2), QVariantList({"FV", "NC", "V1"}));
    // Values never reach the text.
    EXPECT_FALSE(with.text().contains("'FV'"));
}

// The code with an apostrophe matches row 1 exactly, and the second code matches nothing, so only
// row 2 remains. Both are compared as bound values.
TEST(RegistrationSelectionTest, ATypedCodeWithAnApostropheIsOnlyAValue) {
    Spe2017Archive archive;
    archive.basics();
    archive.registration("1", {2024, 2, 1}, {{"CAUSALE", "X'Y"}});
    archive.registration("2", {2024, 2, 1});
    ExportSettings s;
    s.causaliEscluse = {"X'Y", "') OR (1=1"};
    EXPECT_EQ(selected(archive, s, kFirstQuarter), QStringList({"2"}));
}

// Each nested copy carries its own values, so the union of two copies counts 3 + 3 = 6.
// withRegistrations lets the outer statement read the selection as REGISTRAZIONI. All three rows
// pass there, since none has causale NC.
TEST(RegistrationSelectionTest, NestedStatementsKeepTheirValuesInOrder) {
    Spe2017Archive archive;
    archive.basics();
    for (const char* code : {"1", "2", "3"})
        archive.registration(code, {2024, 2, 1});
    ExportSettings s;
    s.causaliEscluse = {"NC"};
    const RegistrationSelection selection(s, kFirstQuarter);
    BoundSql union2;
    union2.line("SELECT COUNT(*) FROM (")
        .append(selection.ComponiSQLRegistrazioni())
        .line("UNION ALL")
        .append(selection.ComponiSQLRegistrazioni())
        .line(")");
    auto statement = selection
                         .withRegistrations(
                             BoundSql().line("SELECT (SELECT COUNT(*) FROM REGISTRAZIONI) FROM RDB$DATABASE"))
                         .prepare(archive.transaction());
    EXPECT_EQ(statement->scalar().toLongLong(), 3);
    EXPECT_EQ(union2.prepare(archive.transaction())->scalar().toLongLong(), 6);
}

// Numeric codes sort by value, so 9 comes before 10, and all of them come before letters, which
// sort among themselves.
TEST(RegistrationSelectionTest, InternalCodesOrderAsNumbers) {
    QStringList codes = {"10", "9", "B", "100", "A", "2"};
    std::sort(codes.begin(), codes.end(), SelectedRegistrations::internalCodeLess);
    EXPECT_EQ(codes, QStringList({"2", "9", "10", "100", "A", "B"}));
}
