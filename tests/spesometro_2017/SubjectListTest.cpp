// The subject list of a period: one row per fiscal identity among the period's
// customers and suppliers, its names from the representative record, ordered with empty
// values last; a combination no record matches has empty names.

#include "spesometro_2017/SubjectList.h"

#include "Spe2017Archive.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::Spe2017Archive;

namespace {

// The whole of 2024; registrations dated in another year fall outside the selection.
const PeriodDays kYear{{2024, 1, 1}, {2024, 12, 31}};

// Fields joined in the fixed order cf|pi|piEstera|ragSoc|cognome|nome|cap, so an empty field shows
// as two bars side by side.
QStringList rowsOf(const std::vector<Subject>& subjects) {
    QStringList rows;
    for (const Subject& s : subjects)
        rows << QStringList(
                    {s.identity.cf, s.identity.pi, s.identity.piEstera, s.ragSoc, s.cognome, s.nome, s.cap})
                    .join("|");
    return rows;
}

} // namespace

// NULL and "" count as the same value: C1 (PI NULL), C2 (PI "") and F1 form one identity. Its
// names and CAP come from C2 even though C2's only registration is in 2025.
TEST(SubjectListTest, OneRowPerIdentityWithItsRepresentativeRecord) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    // One person as two customers and a supplier: the customer with the highest code speaks.
    a.customer("C1",
               {{"RAGSOC", "ROSSI MARIO"}, {"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}, {"CAP", "40100"}});
    a.customer("C2", {{"RAGSOC", "ROSSI M."},
                      {"PI", ""},
                      {"CF", "RSSMRA80A01H501U"},
                      {"PFCOGNOME", "ROSSI"},
                      {"PFNOME", "MARIO"},
                      {"CAP", "40121"}});
    a.supplier("F1", {{"RAGSOC", "MARIO ROSSI"}, {"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}});
    // A supplier alone, a foreign customer, a company as customer and supplier.
    a.supplier("F2", {{"RAGSOC", "VERDI SRL"}, {"PI", "07654321099"}, {"CF", "07654321099"}});
    a.customer("C3",
               {{"RAGSOC", "DUPONT SARL"}, {"PI", QVariant()}, {"CF", QVariant()}, {"PIESTERA", "FR123"}});
    // C4 and F3 share a VAT number with CF NULL or "", so they merge into one row named after the
    // customer.
    a.customer("C4", {{"RAGSOC", "BIANCHI SPA"}, {"PI", "01234567897"}, {"CF", QVariant()}});
    a.supplier("F3", {{"RAGSOC", "BIANCHI SPA FORNITORE"}, {"PI", "01234567897"}, {"CF", ""}});
    const QDate day(2024, 5, 5);
    a.registration("1", day, {{"CODICECLIENTE", "C1"}});
    a.registration("2", day, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F1"}});
    a.registration("3", day, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F2"}});
    a.registration("4", day, {{"CODICECLIENTE", "C3"}});
    a.registration("5", day, {{"CODICECLIENTE", "C4"}, {"CODICEFORNITORE", "F3"}});
    a.registration("6", {2025, 1, 1}, {{"CODICECLIENTE", "C2"}}); // another year

    const std::vector<Subject> subjects =
        SubjectList::load(a.transaction(), RegistrationSelection({}, kYear), true);
    // Order: rows with a CF first, sorted ascending, then the row that has only a VAT number, then
    // the one with only a foreign VAT number.
    EXPECT_EQ(rowsOf(subjects), QStringList({"07654321099|07654321099||VERDI SRL|||",
                                             "RSSMRA80A01H501U|||ROSSI M.|ROSSI|MARIO|40121",
                                             "|01234567897||BIANCHI SPA|||", "||FR123|DUPONT SARL|||"}));
}

// C404 has a registration but no CLIENTI row, so its subject has every field empty, and C1's names
// must not carry over into it.
TEST(SubjectListTest, ACodeMissingFromItsTableGivesEmptyNamesNotThePreviousRowsOnes) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C1", {{"RAGSOC", "ROSSI MARIO"},
                      {"PI", QVariant()},
                      {"CF", "RSSMRA80A01H501U"},
                      {"PFCOGNOME", "ROSSI"},
                      {"PFNOME", "MARIO"}});
    a.registration("1", {2024, 3, 3}, {{"CODICECLIENTE", "C1"}});
    a.registration("2", {2024, 3, 3}, {{"CODICECLIENTE", "C404"}});
    const std::vector<Subject> subjects =
        SubjectList::load(a.transaction(), RegistrationSelection({}, kYear), false);
    EXPECT_EQ(rowsOf(subjects), QStringList({"RSSMRA80A01H501U|||ROSSI MARIO|ROSSI|MARIO|", "||||||"}));
}

// Built straight from a CounterpartDirectory, without an archive, so only the ordering rule is
// tested.
TEST(SubjectListTest, EmptyValuesOrderLast) {
    CounterpartDirectory directory;
    const struct {
        const char* code;
        const char* cf;
        const char* pi;
        const char* piEstera;
    } records[] = {{"C1", "", "", "DE1"}, {"C2", "B", "", ""}, {"C3", "A", "2", ""},
                   {"C4", "A", "", "X"},  {"C5", "", "1", ""}, {"C6", "A", "1", ""}};
    std::vector<SelectedRegistration> registrations;
    for (const auto& r : records) {
        directory.add(CounterpartSide::Customers, {r.code, r.cf, r.pi, r.piEstera, {}, {}, {}, {}, {}});
        registrations.push_back({r.code, r.code, {}, {}});
    }
    QStringList order;
    for (const Subject& s : SubjectList::build(registrations, directory))
        order << s.identity.cf + "/" + s.identity.pi + "/" + s.identity.piEstera;
    // Each field sorts ascending with empty last, CF first, then PI, then foreign PI. The "A" rows
    // go A/1/, A/2/, then A//X with empty PI, then B, then the empty-CF rows /1/ and //DE1.
    EXPECT_EQ(order, QStringList({"A/1/", "A/2/", "A//X", "B//", "/1/", "//DE1"}));
}
