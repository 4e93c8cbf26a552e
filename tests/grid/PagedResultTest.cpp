// Rows read on demand: first page only at opening, later pages and any page by position,
// a bounded cache, and the exact count once asked for.

#include "grid/PagedResult.h"
#include "GridArchive.h"

#include <gtest/gtest.h>

using namespace brivalo;
using grid::PagedResult;

namespace brivalo::grid {
// This lets gtest name the access mode in failure messages instead of printing raw bytes.
void PrintTo(PagedResult::Access mode, std::ostream* os) {
    *os << (mode == PagedResult::Access::ByPosition ? "by position" : "in order only");
}
} // namespace brivalo::grid

namespace {

class PagedResultTest : public ::testing::TestWithParam<PagedResult::Access> {
protected:
    void SetUp() override {
        // The table holds IDs 1 to 1234 with texts "riga 1" onward, so in ascending order row r
        // holds ID r + 1.
        archive.execute({"CREATE TABLE NUMERI (ID INTEGER NOT NULL PRIMARY KEY, TESTO VARCHAR(20))"});
        QList<QVariantList> rows;
        for (int i = 1; i <= kRows; ++i)
            rows << QVariantList{i, QString("riga %1").arg(i)};
        archive.insert("NUMERI", {"ID", "TESTO"}, rows);
    }

    static constexpr int kRows = 1234;
    brivalo::testing::GridArchive archive;
};

} // namespace

TEST_P(PagedResultTest, FirstPageOnlyThenMorePagesAndAnyRowByPosition) {
    PagedResult result(archive.windowTransaction(), "SELECT ID, TESTO FROM NUMERI ORDER BY ID", 10,
                       GetParam());
    result.open();
    // Opening reads exactly one page of 10 rows and does not know the count yet.
    EXPECT_EQ(result.knownRows(), 10);
    EXPECT_FALSE(result.atEnd());
    EXPECT_EQ(result.value(9, 0).toInt(), 10);
    EXPECT_FALSE(result.value(10, 0).isValid()); // not read yet
    EXPECT_TRUE(result.fetchNextPage());
    EXPECT_EQ(result.knownRows(), 20);
    EXPECT_EQ(result.value(19, 1).toString(), "riga 20");

    // Going to the end learns the count; far rows and rows read long ago come back right.
    result.fetchAll();
    EXPECT_TRUE(result.atEnd());
    EXPECT_EQ(result.knownRows(), kRows);
    // These rows are scattered both forward and back, as well as far from the last page read.
    for (int row : {kRows - 1, 700, 0, 5, 1000, 699, 1233, 333})
        EXPECT_EQ(result.value(row, 0).toInt(), row + 1) << row;
    EXPECT_FALSE(result.value(kRows, 0).isValid());
    EXPECT_FALSE(result.fetchNextPage());
}

TEST_P(PagedResultTest, NextPagesAfterRandomReadsContinueInOrder) {
    PagedResult result(archive.windowTransaction(), "SELECT ID FROM NUMERI ORDER BY ID DESC", 100,
                       GetParam());
    result.open();
    // In descending order, row r holds ID 1234 − r, so row 50 is 1184.
    EXPECT_EQ(result.value(50, 0).toInt(), kRows - 50);
    EXPECT_EQ(result.value(3, 0).toInt(), kRows - 3);
    int pages = 1;
    while (result.fetchNextPage())
        ++pages;
    // The count includes the page read at opening: 12 full pages of 100 plus one of 34.
    EXPECT_EQ(pages, 13);
    EXPECT_EQ(result.knownRows(), kRows);
    EXPECT_EQ(result.value(kRows - 1, 0).toInt(), 1);
}

TEST_P(PagedResultTest, EmptyResultAndBoundParameters) {
    PagedResult none(archive.windowTransaction(), "SELECT ID FROM NUMERI WHERE ID < 0", 10, GetParam());
    none.open();
    EXPECT_EQ(none.knownRows(), 0);
    EXPECT_TRUE(none.atEnd());
    none.fetchAll();
    EXPECT_EQ(none.knownRows(), 0);

    PagedResult some(archive.windowTransaction(), "SELECT ID FROM NUMERI WHERE ID > ? ORDER BY ID", 10,
                     GetParam());
    // Parameter 0 is bound to 1219, leaving IDs 1220 to 1234: 15 rows, the last being 1234.
    some.bind(0, kRows - 15);
    some.open();
    some.fetchAll();
    EXPECT_EQ(some.knownRows(), 15);
    EXPECT_EQ(some.value(14, 0).toInt(), kRows);
}

TEST_P(PagedResultTest, PagesDroppedFromMemoryAreReadAgainByPosition) {
    PagedResult result(archive.windowTransaction(), "SELECT ID FROM NUMERI ORDER BY ID", 10, GetParam());
    result.open();
    // This reads all 124 pages of 10 strictly in order, which alone never counts as a read by
    // position.
    while (result.fetchNextPage())
        ;
    EXPECT_EQ(result.knownRows(), kRows);
    EXPECT_FALSE(result.hasReadByPosition());
    // 639, 640 and 641 straddle the 640 rows that 64 pages of 10 hold.
    for (int row : {0, 9, 10, 639, 640, 641, 1233, 1, 700})
        EXPECT_EQ(result.value(row, 0).toInt(), row + 1) << row;
    // The first pages were dropped after 64 (by position), or all kept (in order only).
    EXPECT_EQ(result.hasReadByPosition(), GetParam() == PagedResult::Access::ByPosition);
}

TEST_P(PagedResultTest, TheCountAndTheLastPageComeWithoutReadingTheRowsBetween) {
    PagedResult result(archive.windowTransaction(),
                       "SELECT ID, TESTO FROM NUMERI WHERE ID > ? ORDER BY ID DESC", 10, GetParam());
    // IDs 35 to 1234 remain, 1200 rows in descending order, so the last row (index 1199) is ID 35
    // and row 600 is 634.
    result.bind(0, 34);
    result.open();
    result.fetchAll();
    EXPECT_EQ(result.knownRows(), kRows - 34);
    EXPECT_EQ(result.value(kRows - 35, 0).toInt(), 35); // the last row
    EXPECT_EQ(result.value(kRows - 35, 1).toString(), "riga 35");
    EXPECT_EQ(result.value(600, 0).toInt(), kRows - 600);
    // By position, the count and the last page are reached directly; in order only, every row in
    // between is read, so no positional read happens.
    EXPECT_EQ(result.hasReadByPosition(), GetParam() == PagedResult::Access::ByPosition);
    EXPECT_FALSE(result.fetchNextPage());
}

INSTANTIATE_TEST_SUITE_P(Cursors, PagedResultTest,
                         ::testing::Values(PagedResult::Access::ByPosition, PagedResult::Access::InOrderOnly),
                         [](const ::testing::TestParamInfo<PagedResult::Access>& caseInfo) {
                             // These names become the suffix of each instantiated test's name.
                             return caseInfo.param == PagedResult::Access::ByPosition ? "Scrollable"
                                                                                      : "ForwardOnly";
                         });
