// The journal of a range read a week at a time gives the registrations of one reading of
// the whole range, in the same order, for short and long ranges, with and without the
// index on DataRegistrazione.
#include "acquisition/JournalRange.h"
#include "HostSourceTables.h"
#include "platform/paradox/TableWriter.h"
#include "platform/text/HostFormat.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <random>

using namespace brivalo;
using namespace brivalo::acquisition;

namespace {

// Registrations with many repeated dates over three years, some without a date, codes out of order.
void writeJournal(const QString& folder, bool withIndex) {
    std::mt19937 random(7);
    paradox::TableOptions options;
    options.keyFieldCount = 1;
    if (withIndex)
        options.secondaryIndexes = {"DataRegistrazione"};
    paradox::TableWriter writer(
        folder, "PNOTA.DB",
        {paradox::Field::alpha("CodiceInterno", 10), paradox::Field::date("DataRegistrazione")}, options);
    for (int i = 0; i < 3000; ++i) {
        const QVariant date =
            random() % 50 ? QVariant(QDate(2022, 1, 1).addDays(int(random() % 1100))) : QVariant();
        // Distinct codes whose order differs from the order of insertion.
        writer.append({QString("K%1-%2").arg(random() % 1000, 4, 10, QChar('0')).arg(i), date});
    }
    writer.finish();
}

QStringList codes(const std::function<void(const paradox::ParadoxTable::Visitor&)>& read) {
    QStringList result;
    read([&](const paradox::RecordView& r) {
        result << text::valueToText(r.value(0)) + "@" + text::valueToText(r.value(1));
        return true;
    });
    return result;
}

} // namespace

TEST(JournalRange, WeekByWeekGivesTheRowsAndOrderOfOneReading) {
    for (bool withIndex : {true, false}) {
        brivalo::testing::TempDir dir;
        writeJournal(dir.path(), withIndex);
        const paradox::ParadoxTable table = paradox::ParadoxTable::open(dir.path(), "PNOTA.DB");
        EXPECT_EQ(table.hasSecondaryIndexFile("DataRegistrazione"), withIndex);
        const struct {
            QDate from, to;
        } ranges[] = {{QDate(2022, 3, 1), QDate(2022, 3, 1)},
                      {QDate(2022, 1, 1), QDate(2022, 12, 31)},
                      {QDate(2023, 2, 27), QDate(2023, 3, 6)},
                      {QDate(1900, 1, 1), QDate(2100, 12, 31)}, // narrowed to the dates of the table
                      {QDate(2030, 1, 1), QDate(2030, 12, 31)},
                      {QDate(2024, 1, 1), QDate(2023, 1, 1)}};
        for (const auto& r : ranges) {
            SCOPED_TRACE(r.from.toString("dd/MM/yyyy").toStdString() + "-" +
                         r.to.toString("dd/MM/yyyy").toStdString());
            const QStringList expected = codes([&](const paradox::ParadoxTable::Visitor& v) {
                table.secondaryRange("DataRegistrazione", r.from, r.to, v);
            });
            const JournalRange range(table, r.from, r.to);
            EXPECT_EQ(codes([&](const paradox::ParadoxTable::Visitor& v) { range.visit(v); }), expected);
            EXPECT_EQ(range.count(), expected.size());
        }
        // Stopping the visit stops it.
        const JournalRange all(table, QDate(2022, 1, 1), QDate(2024, 12, 31));
        int seen = 0;
        all.visit([&](const paradox::RecordView&) { return ++seen < 10; });
        EXPECT_EQ(seen, 10);
    }
}
