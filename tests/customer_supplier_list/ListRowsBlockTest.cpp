// The list of the year written by the archive (ListRowsBlock) is the list the library reads
// (CounterpartFigures) and writes row by row: the same rows, numbers, identifiers, counts and
// whole euros, also for the figures the two compare as texts (a counterpart listed twice in
// its table, with a missing and an empty codice fiscale, or with a blank at its end).
#include "ListFixture.h"

#include "archive/tables/ListTables.h"
#include "customer_supplier_list/ChunkedInsert.h"
#include "customer_supplier_list/CounterpartKind.h"
#include "customer_supplier_list/ListRowsBlock.h"
#include "customer_supplier_list/RegistrationWindow.h"
#include "platform/firebird/FirebirdError.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;

namespace {

/// A sale with the fixture's usual line (100 at 22%) unless given others.
Registration registration(const QString& id, const QString& customer,
                          std::vector<Line> lines = Registration().lines) {
    return sale(id, customer, std::move(lines));
}

/// Customers and suppliers whose rows test the rules of a row of the list.
struct Journal : ListFixture {
    Journal() {
        addUsualVatCodes();
        addCustomer({"C1"});
        addCustomer({"C4", "", QVariant()});
        addSupplier({"F1", "BNCLRA80A41H501X", "09999990011"});

        Registration varAp = registration("R2", "C1", {{"D", "22", amount("50.25"), amount("11.05")}});
        varAp.description = "*VAR AP*";
        Registration zeroProtocol = registration("R3", "C1");
        zeroProtocol.protocol = "0";
        Registration yearBefore = registration("R4", "C1");
        yearBefore.document = QDate(2023, 12, 28);
        Registration yearAfter = registration("R5", "C4");
        yearAfter.document = QDate(2025, 1, 2);
        for (const Registration& r : {registration("R1", "C1"), varAp, zeroProtocol, yearBefore, yearAfter,
                                      registration("R8", "C4",
                                                   {{"A", "22", amount("0.25"), amount("0.05")},
                                                    {"A", "22", amount("0.25"), amount("0.05")},
                                                    {"D", "ES", amount("0.50"), amount("0")}}),
                                      purchase("R9", "F1", {{"D", "22", amount("200.49"), amount("44.11")}}),
                                      purchase("R10", "F1", {{"A", "NE", amount("1.50"), amount("0")}})})
            add(r);
        transaction->restart(); // reads the journal just written
    }

    /// Counterparts listed twice in their table, whose figures the library tells apart or
    /// joins as texts: without a codice fiscale and with an empty one; with and without a
    /// blank at its end.
    void addCounterpartsListedTwice() {
        addCustomer({"C2", QVariant(), "02222220011"});
        addCustomer({"C2", "", "02222220011"});
        addCustomer({"C3", "VRDLGU70B02F205Z", "03333330011"});
        addCustomer({"C3", "VRDLGU70B02F205Z ", "03333330011"});
        Registration varAp = registration("R7", "C3", {{"A", "NI", amount("1.50"), amount("0")}});
        varAp.description = "*VAR AP*";
        Registration yearAfter = registration("R11", "C2");
        yearAfter.document = QDate(2025, 1, 2);
        for (const Registration& r : {registration("R6", "C2"), registration("R12", "C3"), varAp, yearAfter})
            add(r);
        transaction->restart();
    }

    QStringList listRows(const CounterpartKind& kind) {
        return rows("SELECT * FROM ELCLIFOR WHERE TIPO='" + kind.type + "' ORDER BY PROGRESSIVO");
    }

    /// The rows the library writes from what it reads, and its counts.
    RegistrationCounts writeFromLibrary(const RegistrationWindow& window, const CounterpartKind& kind) {
        const CounterpartFigures figures = CounterpartFigures::read(*transaction, window, kind);
        ChunkedInsert insert(*transaction, archive::elcliforTable(),
                             [](qsizetype, const QString&, const firebird::Error&) {});
        qint64 progressive = 0;
        for (const ListRow& row : figures.rows)
            insert.add(row.storedValues("2024", kind.type, ++progressive));
        insert.flush();
        transaction->commit();
        return figures.counts;
    }
};

} // namespace

TEST(ListRowsBlock, TheArchiveWritesTheRowsTheLibraryWould) {
    Journal f;
    f.addCounterpartsListedTwice();
    const RegistrationWindow window(2024, QDate(2024, 12, 31), f.parameters);
    for (const CounterpartKind& kind :
         {CounterpartKind::customers(f.parameters), CounterpartKind::suppliers(f.parameters)}) {
        const RegistrationCounts inArchive = writeListRows(*f.transaction, window, kind);
        f.transaction->commit();
        const QStringList written = f.listRows(kind);
        f.execute("DELETE FROM ELCLIFOR");
        const RegistrationCounts fromLibrary = f.writeFromLibrary(window, kind);

        EXPECT_EQ(written, f.listRows(kind)) << kind.many.toStdString();
        for (int year : {2023, 2024, 2025})
            EXPECT_EQ(inArchive.registrationsOf(year), fromLibrary.registrationsOf(year)) << year;
        EXPECT_EQ(inArchive.operations, fromLibrary.operations);
        EXPECT_EQ(inArchive.varApOperations, fromLibrary.varApOperations);
        f.execute("DELETE FROM ELCLIFOR");
    }
}

TEST(ListRowsBlock, RowsAndCountsOfTheYear) {
    Journal f;
    const RegistrationWindow window(2024, QDate(2024, 12, 31), f.parameters);
    const RegistrationCounts counts =
        writeListRows(*f.transaction, window, CounterpartKind::customers(f.parameters));
    f.transaction->commit();
    // Numbers in the order of the codes; the tagged credit note apart; protocol "0" an operation
    // without amounts; sums of halves rounded away from zero; an empty codice fiscale NULL.
    EXPECT_EQ(f.listRows(CounterpartKind::customers(f.parameters)),
              (QStringList{"2024|C|1|C1|RSSMRA85T10A562S|01234560017|2|100|22|0|0|0|1|-50|-11|0|0|0",
                           "2024|C|2|C4|<null>|<null>|1|1|0|0|-1|0|0|0|0|0|0|0"}));
    EXPECT_EQ(counts.registrationsOf(2023), 1);
    EXPECT_EQ(counts.registrationsOf(2024), 4);
    EXPECT_EQ(counts.registrationsOf(2025), 1);
    EXPECT_EQ(counts.operations, 3);
    EXPECT_EQ(counts.varApOperations, 1);
}
