#include "platform/memtable/MemTable.h"
#include "platform/text/Decimal.h"

#include <QDate>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

using namespace brivalo::memtable;
using brivalo::text::Decimal;

namespace {

MemTable people() {
    MemTable t({{"CODICE", FieldType::AutoInc},
                {"NOME", FieldType::String, 6},
                {"CITTA", FieldType::String, 20},
                {"IMPORTO", FieldType::Decimal, 2},
                {"NATO", FieldType::Date}});
    t.append({{}, "rossi", "Milano", "10,50", QDate(1980, 1, 2)});
    t.append({{}, "Bianchi", "roma", "2", QDate(1975, 5, 6)});
    t.append({{}, "verdi", "Milano", "-3,125", QString()});
    t.append({{}, "Azzurri", "Torino", "100", QDate(1990, 12, 31)});
    return t;
}

QStringList column(const MemTable& t, const QString& field) {
    QStringList out;
    for (int row = 0; row < t.recordCount(); ++row)
        out << t.value(row, field).toString();
    return out;
}

} // namespace

TEST(MemTable, AppendFitsValuesToTheirFields) {
    MemTable t = people();
    ASSERT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.value(0, "CODICE").toLongLong(), 1);
    EXPECT_EQ(t.value(3, "CODICE").toLongLong(), 4);
    EXPECT_EQ(t.value(1, "NOME").toString(), "Bianch"); // cut to 6 characters
    EXPECT_EQ(t.value(0, "IMPORTO").value<Decimal>(), Decimal(1050, 2));
    EXPECT_EQ(t.value(2, "IMPORTO").value<Decimal>(), Decimal(-313, 2)); // halves away from zero
    EXPECT_FALSE(t.value(2, "NATO").isValid());                          // empty text is NULL
    EXPECT_EQ(t.value(1, "NATO").toDate(), QDate(1975, 5, 6));
    EXPECT_THROW(t.append({{}, "x", "y", "non numero"}), std::invalid_argument);
    EXPECT_THROW(t.addField({"ALTRO"}), std::logic_error);
}

TEST(MemTable, SortsOnSeveralFieldsCaseInsensitiveAndDescending) {
    MemTable t = people();
    t.sortOn("NOME", {.caseInsensitive = true});
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "Bianch", "rossi", "verdi"}));
    t.sortOn("NOME"); // case-sensitive: capitals first
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "Bianch", "rossi", "verdi"}));
    t.sortOn("CITTA;IMPORTO", {.caseInsensitive = true, .descending = true});
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "Bianch", "rossi", "verdi"}));
    t.sortOn("IMPORTO");
    EXPECT_EQ(column(t, "NOME"), QStringList({"verdi", "Bianch", "rossi", "Azzurr"}));
    t.sortOn("NATO", {.descending = true}); // NULL last when descending
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "rossi", "Bianch", "verdi"}));
    t.sortOn(""); // order of appending
    EXPECT_EQ(column(t, "CODICE"), QStringList({"1", "2", "3", "4"}));
    EXPECT_THROW(t.sortOn("NESSUNO"), std::invalid_argument);
}

TEST(MemTable, FilterHidesRecordsUntilDropped) {
    MemTable t = people();
    t.sortOn("NOME", {.caseInsensitive = true});
    t.setFilter([](const MemTable::RecordView& r) { return r.value("CITTA").toString() == "Milano"; });
    EXPECT_EQ(column(t, "NOME"), QStringList({"rossi", "verdi"}));
    EXPECT_EQ(t.append({{}, "neri", "Napoli"}), -1); // hidden by the filter
    EXPECT_EQ(t.append({{}, "gialli", "Milano"}), 2);
    EXPECT_EQ(t.totalRecordCount(), 6);
    t.setValue(0, t.fieldIndex("CITTA"), "Roma"); // still visible until the view is rebuilt
    t.clearFilter();
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "Bianch", "rossi", "verdi", "neri", "gialli"}));
}

TEST(MemTable, LocateFindsTheFirstVisibleMatch) {
    MemTable t = people();
    EXPECT_EQ(t.locate("CITTA", {"Milano"}), 0);
    EXPECT_EQ(t.locate("CITTA;NOME", {"Milano", "verdi"}), 2);
    EXPECT_EQ(t.locate("CITTA", {"ROMA"}), std::nullopt);
    EXPECT_EQ(t.locate("CITTA", {"ROMA"}, {.caseInsensitive = true}), 1);
    EXPECT_EQ(t.locate("NOME", {"Bi"}, {.partialKey = true}), 1);
    EXPECT_EQ(t.locate("IMPORTO", {"2,00"}), 1);
    EXPECT_EQ(t.locate("IMPORTO", {"non numero"}), std::nullopt);
    t.setFilter([](const MemTable::RecordView& r) { return r.value("CITTA").toString() != "Milano"; });
    EXPECT_EQ(t.locate("NOME", {"verdi"}), std::nullopt);
}

TEST(MemTable, DeleteAndClearKeepSortAndFilter) {
    MemTable t = people();
    t.sortOn("NOME", {.caseInsensitive = true});
    t.deleteRecord(1); // Bianchi
    EXPECT_EQ(column(t, "NOME"), QStringList({"Azzurr", "rossi", "verdi"}));
    t.sortOn("CODICE", {.descending = true});
    EXPECT_EQ(column(t, "CODICE"), QStringList({"4", "3", "1"}));
    t.clear();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.sortFields(), "CODICE");
    t.append({{}, "nuovo"});
    EXPECT_EQ(t.value(0, "CODICE").toLongLong(), 5); // numbering goes on
}
