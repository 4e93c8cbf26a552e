// The grid's rules that need no database: sort after title clicks, layout rows, search conditions.

#include "GridArchive.h"
#include "grid/ColumnSearch.h"
#include "grid/GridColumns.h"
#include "grid/GridSort.h"
#include "platform/text/Decimal.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

using namespace brivalo::grid;

namespace {

// A sort entry for a CLIENTI field at a column index; the last value 1 is ascending, and the tests
// below read 2 as descending.
SortEntry column(const QString& field, int index) {
    return {field, "CLIENTI." + field, index, 1};
}

// Design fields of class Text with origin "T.<name>", for the GridColumns tests.
std::vector<GridField> fields(const QStringList& names) {
    std::vector<GridField> out;
    for (const QString& n : names)
        out.push_back({n, "T." + n, FieldClass::Text, 10});
    return out;
}

// Column names in display order.
QStringList names(const GridColumns& columns) {
    QStringList out;
    for (const GridColumn& c : columns.all())
        out << c.name;
    return out;
}

} // namespace

// One-column mode stores 1 for ascending and 2 for descending, and each click on the same title
// toggles between them.
TEST(GridSort, SameTitleTwiceSortsAscendingThenDescendingThenAscending) {
    GridSort sort;
    sort = sort.afterTitleClick(column("RAGSOC", 2), false);
    EXPECT_EQ(sort.mode(), GridSort::Mode::Single);
    EXPECT_EQ(sort.ordinamento("RAGSOC"), 1);
    sort = sort.afterTitleClick(column("RAGSOC", 2), false);
    EXPECT_EQ(sort.ordinamento("RAGSOC"), 2);
    sort = sort.afterTitleClick(column("RAGSOC", 2), false);
    EXPECT_EQ(sort.ordinamento("RAGSOC"), 1);
    sort = sort.afterTitleClick(column("CITTA", 7), false); // another column starts ascending
    // A plain click keeps a single entry, so RAGSOC is dropped.
    EXPECT_EQ(sort.entries().size(), 1u);
    EXPECT_EQ(sort.ordinamento("CITTA"), 1);
    EXPECT_EQ(sort.ordinamento("RAGSOC"), std::nullopt);
}

TEST(GridSort, CtrlBuildsSeveralColumnsAndPlainClickGoesBackToOne) {
    GridSort sort;
    sort = sort.afterTitleClick(column("CITTA", 7), false);
    sort = sort.afterTitleClick(column("RAGSOC", 2), true); // the single sort becomes the first entry
    sort = sort.afterTitleClick(column("CAP", 6), true);
    sort = sort.afterTitleClick(column("CAP", 6), true); // toggles to descending
    EXPECT_EQ(sort.mode(), GridSort::Mode::Multi);
    // Several-column mode stores position times ten, negative when descending: first 10, second
    // 20, third -30.
    EXPECT_EQ(sort.ordinamento("CITTA"), 10);
    EXPECT_EQ(sort.ordinamento("RAGSOC"), 20);
    EXPECT_EQ(sort.ordinamento("CAP"), -30);
    sort = sort.afterTitleClick(column("CITTA", 7), false); // back to one column: the first entry, toggled
    EXPECT_EQ(sort.mode(), GridSort::Mode::Single);
    EXPECT_EQ(sort.entries().size(), 1u);
    // CITTA was ascending, so toggling gives 2.
    EXPECT_EQ(sort.ordinamento("CITTA"), 2);
}

TEST(GridSort, ReadsItsModeAndEntriesBackFromLayoutRows) {
    // Every row maps to an entry with direction 1; the directions expected below come from the
    // rows' stored values, not from this mapping.
    auto entryOf = [](const LayoutRow& r) -> std::optional<SortEntry> {
        return SortEntry{r.nomeCampo, r.origine, -1, 1};
    };
    std::vector<LayoutRow> rows(4);
    // A has no sort value and is left out.
    rows[0] = {"A", 10, 0, "A", std::nullopt, 1, 0, "T.A"};
    rows[1] = {"B", 10, 1, "B", 20, 1, 0, "T.B"};
    rows[2] = {"C", 10, 2, "C", -10, 1, 0, "T.C"};
    rows[3] = {"D", 10, 3, "D", 30, 1, 0, "T.D"};
    // Entries follow the absolute values 10, 20, 30, not the row order: C at -10 comes first and
    // descending, then B, then D.
    GridSort multi = GridSort::fromLayout(rows, entryOf);
    ASSERT_EQ(multi.mode(), GridSort::Mode::Multi);
    ASSERT_EQ(multi.entries().size(), 3u);
    EXPECT_EQ(multi.entries()[0].field, "C");
    EXPECT_EQ(multi.entries()[0].direction, 2);
    EXPECT_EQ(multi.entries()[1].field, "B");
    EXPECT_EQ(multi.entries()[2].field, "D");

    // A lone 2, with no other value, reads as a one-column descending sort on B.
    rows[1].ordinamento = 2;
    rows[2].ordinamento.reset();
    rows[3].ordinamento.reset();
    GridSort single = GridSort::fromLayout(rows, entryOf);
    EXPECT_EQ(single.mode(), GridSort::Mode::Single);
    ASSERT_EQ(single.entries().size(), 1u);
    EXPECT_EQ(single.entries()[0].field, "B");
    EXPECT_EQ(single.entries()[0].direction, 2);
    // No rows give an empty sort.
    EXPECT_TRUE(GridSort::fromLayout({}, entryOf).isEmpty());
}

TEST(GridColumns, StoredLayoutIgnoresGoneFieldsAndShowsNewOnes) {
    GridColumns columns;
    columns.reset(fields({"A", "C", "D", "E"})); // B no longer exists, E is new
    std::vector<LayoutRow> stored = {
        {"D", 50, 0, "Dì", std::nullopt, 1, 255, "T.D"},
        {"A", 60, 1, "Alfa", std::nullopt, 0, 0, "T.A"},
        {"B", 70, 2, "Beta", std::nullopt, 1, 0, "T.B"},
        {"C", 80, 3, "Ci", std::nullopt, 1, 0, "T.C"},
    };
    // Stored rows reorder the columns by name; B has no field and is skipped, and E, unknown to
    // the layout, goes last.
    columns.apply(stored);
    EXPECT_EQ(names(columns), QStringList({"D", "A", "C", "E"}));
    EXPECT_EQ(columns.at(0).width, 50);
    EXPECT_EQ(columns.at(0).caption, "Dì");
    EXPECT_EQ(columns.at(0).colour, 255);
    EXPECT_FALSE(columns.at(1).visible);
    EXPECT_EQ(columns.at(2).width, 80); // by name, not by the stored position
    // A new column's caption is its field name.
    EXPECT_EQ(columns.at(3).caption, "E");
    EXPECT_TRUE(columns.at(3).visible);

    // A one-column ascending sort on C, so its row stores 1.
    GridSort sort = GridSort().afterTitleClick({"C", "T.C", 1, 1}, false);
    const std::vector<LayoutRow> rows = columns.toRows(sort);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].nomeCampo, "C");
    // Positions follow the applied order: C is third, index 2, though it was stored at 3.
    EXPECT_EQ(rows[2].posizione, 2);
    EXPECT_EQ(rows[2].ordinamento, 1);
    EXPECT_EQ(rows[0].ordinamento, std::nullopt);
    // Hidden A is stored as 0.
    EXPECT_EQ(rows[1].visibile, 0);
}

TEST(GridColumns, MovesAndHalvesColumns) {
    GridColumns columns;
    columns.reset(fields({"A", "B", "C"}));
    // Moves the column at index 2 to the front, shifting the others right.
    columns.move(2, 0);
    EXPECT_EQ(names(columns), QStringList({"C", "A", "B"}));
    columns.setWidth(1, 101);
    // 101 halved gives 50: the odd pixel is dropped.
    columns.halveWidth(1);
    EXPECT_EQ(columns.at(1).width, 50);
}

// One search request and the exact SQL text and parameters expected for it.
struct ConditionCase {
    const char* name;
    FieldClass fieldClass;
    SearchKind kind;
    bool upper;
    QString text;
    QString expectedSql;
    QVariantList expectedParameters;
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(SearchConditions, BindTheUserTextAsAParameter) {
    const ConditionCase& c = GetParam();
    SearchRequest request;
    request.text = c.text;
    request.kind = c.kind;
    request.upper = c.upper;
    const std::optional<SqlCondition> condition =
        searchCondition("WHERE", "CLIENTI.RAGSOC", c.fieldClass, request);
    ASSERT_TRUE(condition.has_value());
    EXPECT_EQ(condition->text, c.expectedSql);
    EXPECT_EQ(condition->parameters, c.expectedParameters);
    // The user's text travels only in the parameters, never in the statement.
    EXPECT_FALSE(condition->text.contains(c.text)) << "the text reached the statement";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SearchConditions,
    ::testing::Values(ConditionCase{"StartsWithUpper",
                                    FieldClass::Text,
                                    SearchKind::StartsWith,
                                    true,
                                    "abc",
                                    "WHERE(UPPER(CLIENTI.RAGSOC) STARTING WITH ?)",
                                    {"ABC"}},
                      ConditionCase{"ContainsEscapesWildcards",
                                    FieldClass::Text,
                                    SearchKind::Contains,
                                    false,
                                    "100%_a\\b",
                                    "WHERE(CLIENTI.RAGSOC LIKE CAST(? AS VARCHAR(13)) ESCAPE '\\')",
                                    {"%100\\%\\_a\\\\b%"}},
                      ConditionCase{"GreaterOrEqualWithApostrophe",
                                    FieldClass::Text,
                                    SearchKind::GreaterOrEqual,
                                    false,
                                    "l'a' -- x",
                                    "WHERE(CLIENTI.RAGSOC >= ?)",
                                    {"l'a' -- x"}},
                      ConditionCase{
                          "NumericContainsSearchesDigits",
                          FieldClass::Numeric,
                          SearchKind::Contains,
                          true,
                          "12,5",
                          "WHERE(CAST(CLIENTI.RAGSOC AS VARCHAR(40)) LIKE CAST(? AS VARCHAR(6)) ESCAPE '\\')",
                          {"%12.5%"}}),
    [](const ::testing::TestParamInfo<ConditionCase>& caseInfo) { return caseInfo.param.name; });

// A text longer than what it is compared with, or outside Windows-1252, cannot match: the
// condition matches no row and binds nothing that the statement could fail on.
TEST(SearchConditions, TextsTheFieldCannotHoldMatchNoRow) {
    // One case: field class, search kind, field size (0 when unknown) and whether the condition
    // must match nothing.
    struct Case {
        FieldClass fieldClass;
        SearchKind kind;
        int fieldSize;
        QString text;
        bool matchesNothing;
    } cases[] = {
        {FieldClass::Text, SearchKind::GreaterOrEqual, 5, "abcdef", true},
        {FieldClass::Text, SearchKind::StartsWith, 5, "abcdef", true},
        {FieldClass::Text, SearchKind::Contains, 5, "abcdef", true},
        {FieldClass::Text, SearchKind::Contains, 5, "a%c_e", false}, // the escaped pattern may be longer
        {FieldClass::Text, SearchKind::StartsWith, 0, QString(300, 'a'), false}, // size unknown
        {FieldClass::Text, SearchKind::Contains, 60, QString::fromUtf8("Мос"), true},
        {FieldClass::Text, SearchKind::GreaterOrEqual, 60, QString::fromUtf8("ROMA 日本"), true},
        {FieldClass::Text, SearchKind::Contains, 60, QString::fromUtf8("€ è ´"), false},
        {FieldClass::Blob, SearchKind::Contains, 0, QString::fromUtf8("Мос"), true},
        {FieldClass::Numeric, SearchKind::Contains, 0, QString(41, '1'), true},
        {FieldClass::Numeric, SearchKind::StartsWith, 0, QString::fromUtf8("١٢"), true},
        {FieldClass::Numeric, SearchKind::Contains, 0, QString(40, '1'), false},
    };
    // Size 5 against "abcdef", 6 long, matches nothing for every kind; "a%c_e" is 5 long and fits
    // even though escaping lengthens it; size 0 sets no limit even for 300 characters. Cyrillic,
    // Japanese and Arabic-Indic texts lie outside Windows-1252, while €, è and ´ are inside. A
    // numeric field compares up to 40 characters: 41 ones match nothing, 40 do not.
    for (const Case& c : cases) {
        SearchRequest request;
        request.text = c.text;
        request.kind = c.kind;
        const std::optional<SqlCondition> condition =
            searchCondition("AND", "CLIENTI.CITTA", c.fieldClass, request, c.fieldSize);
        ASSERT_TRUE(condition) << c.text.toStdString();
        // Matching nothing is written as AND(1 = 0) with no parameters, so the statement still
        // runs.
        EXPECT_EQ(condition->text == "AND(1 = 0)", c.matchesNothing) << c.text.toStdString();
        EXPECT_EQ(condition->parameters.isEmpty(), c.matchesNothing) << c.text.toStdString();
    }
}

TEST(SearchConditions, DatesNumbersAndEmptyTexts) {
    SearchRequest request;
    // An empty text gives no condition at all.
    EXPECT_FALSE(searchCondition("WHERE", "E", FieldClass::Text, request)); // nothing to search
    request.text = "abc";
    // A text that is not a number gives no condition for a numeric field.
    EXPECT_FALSE(searchCondition("AND", "E", FieldClass::Numeric, request)); // not a number
    // The comma is the decimal separator: 1234,5 binds as Decimal(12345, 1).
    request.text = "1234,5";
    const auto number = searchCondition("AND", "E", FieldClass::Numeric, request);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text, "AND(E >= ?)");
    EXPECT_EQ(number->parameters.value(0).toString(),
              QVariant::fromValue(brivalo::text::Decimal(12345, 1)).toString());

    // A start date alone gives a single >= bound.
    request.from = QDate(2024, 1, 1);
    auto from = searchCondition("WHERE", "E", FieldClass::Date, request);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->text, "WHERE(E >= ?)");
    request.to = QDate(2024, 12, 31);
    auto range = searchCondition("WHERE", "E", FieldClass::Date, request);
    EXPECT_EQ(range->text, "WHERE(E >= ?)AND(E <= ?)");
    EXPECT_EQ(range->parameters, QVariantList({QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    // A date-time range keeps the whole last day: it ends before the day after.
    auto timed = searchCondition("WHERE", "E", FieldClass::DateTime, request);
    EXPECT_EQ(timed->text, "WHERE(E >= ?)AND(E < ?)");
    EXPECT_EQ(timed->parameters, QVariantList({QDate(2024, 1, 1), QDate(2025, 1, 1)}));

    // The conjunction is AND when the SQL already has a where, in lower case too; otherwise WHERE.
    EXPECT_EQ(searchConjunction({"SELECT * FROM T", "where A=1"}), "AND");
    EXPECT_EQ(searchConjunction({"SELECT * FROM T"}), "WHERE");
}

TEST(SearchConditions, OrderingLinesAndTextFilter) {
    SearchRequest request;
    request.text = "x";
    request.ordering = SearchOrdering::Ascending;
    // upper is left at its default here, and the line orders on UPPER(T.A).
    EXPECT_EQ(searchOrderLine("T.A", FieldClass::Text, request), "ORDER BY UPPER(T.A)");
    request.ordering = SearchOrdering::Descending;
    request.upper = false;
    // Without upper, the descending line uses the bare field.
    EXPECT_EQ(searchOrderLine("T.A", FieldClass::Text, request), "ORDER BY T.A DESC");
    request.ordering = SearchOrdering::None;
    // No ordering gives an empty line.
    EXPECT_EQ(searchOrderLine("T.A", FieldClass::Text, request), "");

    // textMatches applies the same request to a single value; with upper, "ro" matches "Rossi".
    SearchRequest filter = brivalo::testing::makeRequest("ro", SearchKind::StartsWith, true);
    EXPECT_TRUE(textMatches("Rossi", filter));
    EXPECT_FALSE(textMatches("Verdi", filter));
    filter.kind = SearchKind::Contains;
    filter.text = "%";
    // % is a literal character here as well.
    EXPECT_TRUE(textMatches("100%", filter));
    EXPECT_FALSE(textMatches("100", filter));
    filter.kind = SearchKind::GreaterOrEqual;
    filter.text = "M";
    EXPECT_TRUE(textMatches("n", filter)); // upper case: "N" >= "M"
    EXPECT_FALSE(textMatches("a", filter));
}
