// Rows written a few dozen per statement: every row arrives whatever the number of rows and
// of rows per statement, and a row the archive refuses is named with its INSERT.
#include "ListFixture.h"

#include "archive/tables/ListTables.h"
#include "customer_supplier_list/ChunkedInsert.h"
#include "platform/firebird/FirebirdError.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;

namespace {

QVariantList totalsRow(int n) {
    QVariantList row{QString::number(1000 + n)};
    for (int i = 0; i < 22; ++i)
        row << qint64(n);
    return row;
}

} // namespace

TEST(ChunkedInsert, EveryRowArrivesWhateverTheChunks) {
    const struct {
        int rows, perStatement;
    } cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 4}, {9, 4}, {70, 32}, {3, 1}};
    for (const auto& c : cases) {
        ListFixture f;
        {
            ChunkedInsert insert(
                *f.transaction, archive::elcftotTable(),
                [](qsizetype, const QString&, const firebird::Error&) {}, c.perStatement);
            for (int n = 0; n < c.rows; ++n)
                insert.add(totalsRow(n));
            insert.flush();
        }
        f.transaction->commit();
        EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), QString::number(c.rows)) << c.rows;
        if (c.rows > 0) {
            EXPECT_EQ(
                f.scalar("SELECT MIN(ANNO) || '-' || MAX(ANNO) || '-' || SUM(TOTESENTEVFOR) FROM ELCFTOT"),
                QString("1000-%1-%2").arg(999 + c.rows).arg(c.rows * (c.rows - 1) / 2))
                << c.rows;
        }
    }
}

TEST(ChunkedInsert, ARefusedRowIsNamedWithItsInsertAndItsChunkLeavesNothing) {
    ListFixture f;
    f.execute("ALTER TABLE ELCFTOT ADD CONSTRAINT ANNO_NON_ROTTO CHECK (ANNO <> '1010')");
    qsizetype refusedRow = -1;
    QString refusedStatement;
    ChunkedInsert insert(
        *f.transaction, archive::elcftotTable(),
        [&](qsizetype row, const QString& statement, const firebird::Error&) {
            refusedRow = row;
            refusedStatement = statement;
        },
        4);
    EXPECT_THROW(
        {
            for (int n = 0; n < 12; ++n)
                insert.add(totalsRow(n));
            insert.flush();
        },
        firebird::Error);
    EXPECT_EQ(refusedRow, 10);
    EXPECT_TRUE(refusedStatement.startsWith("INSERT INTO ELCFTOT VALUES('1010','10','10'"))
        << refusedStatement.toStdString();
    // The first two chunks were written, the third only up to the refused row (it is inserted
    // again row by row to find it); the caller rolls back.
    f.transaction->commit();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ELCFTOT"), "10");
}
