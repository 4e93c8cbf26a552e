// The consolidation log "Log\Consolidamenti.txt" and the telematic file "_ECF00.ecf" of a
// small company whose year gives every kind of line and element: invoices at several
// classifications, credit notes of the year before, a protocol "0", documents of the years
// around, a foreign customer, one missing from the customers' table, two customers and two
// suppliers sharing a partita IVA, a customer without amounts, negative totals. The time
// of the run is fixed by the fixture's clock.
#include "GoldenTest.h"
#include "ListFixture.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;
using brivalo::golden::matchesGolden;

namespace {

void fillCompany(ListFixture& f) {
    f.addUsualVatCodes();
    f.addCustomer({"C001", "RSSMRA85T10A562S", "01234560017"});
    f.addCustomer({"C002", "VRDLGU70B02F205Z", QVariant()});
    f.addCustomer({"C003", "02222220011", "02222220011"});
    f.addCustomer({"C004", QVariant(), "02222220011"});
    f.addCustomer({"C005", QVariant(), "FR12345678901", "FR"});
    f.addCustomer({"C006", "03333330011", "03333330011"});
    f.addSupplier({"F001", "04444440011", "04444440011"});
    f.addSupplier({"F002", "05555550011", "05555550011"});
    f.addSupplier({"F003", "BNCLCU80A01F205X", "06666660011"});
    f.addSupplier({"F004", QVariant(), "06666660011"});

    f.add(sale("V1", "C001", {{"A", "22", amount("1000.00"), amount("220.00")}}));
    f.add(sale("V2", "C001",
               {{"A", "NI", amount("2500.50"), amount("0")}, {"A", "ES", amount("99.49"), amount("0")}}));
    Registration credit = sale("V3", "C001", {{"D", "22", amount("200.00"), amount("44.00")}});
    credit.description = "Nota di credito *VAR AP* fattura 2023";
    f.add(credit);
    f.add(sale("V4", "C002", {{"A", "22", amount("150.25"), amount("33.06")}}));
    Registration protocolZero = sale("V5", "C002", {{"A", "22", amount("80.00"), amount("17.60")}});
    protocolZero.protocol = "0";
    f.add(protocolZero);
    f.add(sale("V6", "C003", {{"A", "22", amount("300.00"), amount("66.00")}}));
    f.add(sale("V7", "C004", {{"A", "NE", amount("500.00"), amount("110.00")}}));
    f.add(sale("V8", "C005", {{"A", "NI", amount("7000.00"), amount("0")}}));
    f.add(sale("V9", "C006", {{"A", "EX", amount("45.00"), amount("0")}}));
    f.add(sale("V10", "C099", {{"A", "22", amount("10.00"), amount("2.20")}}));
    Registration nextYear = sale("V11", "C001", {{"A", "22", amount("400.00"), amount("88.00")}});
    nextYear.document = QDate(2025, 1, 2);
    f.add(nextYear);
    Registration lastYear = sale("V12", "C001", {{"A", "22", amount("400.00"), amount("88.00")}});
    lastYear.registered = QDate(2024, 1, 8);
    lastYear.document = QDate(2023, 12, 29);
    f.add(lastYear);

    f.add(purchase("A1", "F001", {{"D", "22", amount("12000.00"), amount("2640.00")}}));
    Registration supplierCredit = purchase("A2", "F002", {{"A", "22", amount("1500.50"), amount("330.11")}});
    supplierCredit.description = "*VAR AP* reso merce";
    f.add(supplierCredit);
    f.add(purchase("A3", "F003", {{"D", "ES", amount("250.00"), amount("0")}}));
    f.add(purchase("A4", "F004", {{"D", "NI", amount("750.00"), amount("0")}}));
}

} // namespace

TEST(GoldenList, ConsolidationLogAndTelematicFileOfASmallCompany) {
    ListFixture f;
    fillCompany(f);
    ASSERT_TRUE(f.consolidate().completed()) << f.ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(matchesGolden(f.logBytes(), "customer_supplier_list/Consolidamenti.txt"));

    ASSERT_TRUE(f.exportYear().written) << f.ui.texts().join(" | ").toStdString();
    const QByteArray file = brivalo::testing::fileBytes(f.ecfPath());
    ASSERT_EQ(file.size() % 1800, 0);
    for (qsizetype at = 0; at < file.size(); at += 1800) {
        EXPECT_EQ(file.mid(at + 1797, 3), QByteArray("A\r\n")) << "record at " << at;
        EXPECT_EQ(file.mid(at, 1797).indexOf('\n'), -1) << "record at " << at;
    }
    EXPECT_TRUE(matchesGolden(file, "customer_supplier_list/01234560017_ECF00.ecf"));
}
