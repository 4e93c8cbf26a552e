// The grid's behaviour on the three kinds of data set: layouts per user and grid, sorting
// by titles (Ctrl for several columns), searching on a column with values full of SQL
// metacharacters, cancelling, and the functions that come in a later version.

#include "grid/GridEngine.h"
#include "GridArchive.h"
#include "grid/ArchiveQuery.h"
#include "grid/ArchiveTable.h"
#include "grid/GridTexts.h"
#include "grid/LayoutStore.h"
#include "grid/MemoryDataSet.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::grid;

namespace {

// Project code of every grid and every layout key in these tests; the SETGRID row inserted below
// uses the same 105, so its settings reach user 1's grids.
constexpr int kProject = 105;

// One CLIENTI row: code, name and city go into CODICE, RAGSOC and CITTA in that order.
struct Customer {
    QString code;
    QString name;
    QString city;
};

// The names hold characters a search must treat literally: % in C02, _ in C08, -- in C03 beside
// its near twin C04, an apostrophe in C06, an acute accent in C01 and only lower case in C07. The
// cities split as ROMA for C02, C05 and C08, MILANO for C01, C03 and C06, TORINO for C04 and
// NAPOLI for C07, which the expected results below rely on.
const QList<Customer> kCustomers = {
    {"C01", "L´ANGOLO S.R.L.", "MILANO"}, {"C02", "SCONTO 100% SRL", "ROMA"},
    {"C03", "ALFA--BETA SPA", "MILANO"},  {"C04", "ALFA BETA SPA", "TORINO"},
    {"C05", "100 PERCENTO", "ROMA"},      {"C06", "O'BRIEN LTD", "MILANO"},
    {"C07", "rossi mario", "NAPOLI"},     {"C08", "AB_CD SNC", "ROMA"},
};

// Each test gets its own archive and scripted interface, so layouts, SETGRID rows and recorded
// messages never carry over from one test to the next.
class GridEngineTest : public ::testing::Test {
protected:
    // Fills CLIENTI with the eight customers before each test. The table has further columns, such
    // as CAP and PI used below, which these inserts leave unset.
    void SetUp() override {
        archive.createArchiveTable("CLIENTI");
        QList<QVariantList> rows;
        for (const Customer& c : kCustomers)
            rows << QVariantList{c.code, c.name, c.city};
        archive.insert("CLIENTI", {"CODICE", "RAGSOC", "CITTA"}, rows);
    }

    /// A grid engine over "SELECT * FROM CLIENTI" like the customer window's.
    struct QueryGrid {
        // The defaults give user 1 under situation 1; tests pass another user or situation to
        // check that layouts are kept apart.
        QueryGrid(brivalo::testing::GridArchive& archive, ui::UserInterface& ui, int user = 1,
                  int situation = 1)
            : query(archive.windowTransaction()), engine(ui) {
            engine.setCodiceProgetto(kProject);
            engine.setSituazione(situation);
            engine.setUtente(user);
            engine.setNomeTabella("CLIENTI");
            engine.setTabellaPiccola(true);
            engine.setSorgenteDati(&query);
            query.setSql({"SELECT * FROM CLIENTI"});
            engine.setSQLIniziale(query.sql());
            // Opening comes last, once the data source and initial SQL are set; the first test
            // expects the statement run here to already end with the grid's ORDER BY.
            query.open();
        }
        // Gives -1 for a field the columns do not hold, as the vanished SPARITO column shows
        // below.
        int column(const QString& field) const { return engine.columns().indexOfField(field); }
        // Declared before the engine, so it is built first and destroyed last: the engine, which
        // keeps a pointer to it, never outlives it.
        ArchiveQuery query;
        GridEngine engine;
    };

    // Reads one field of every row as text, in the data set's current order; callers sort the list
    // themselves when order does not matter.
    static QStringList values(GridDataSet& ds, const QString& field) {
        // Fetches everything first, so the loop reads the whole result and not only the rows
        // fetched so far.
        ds.fetchAll();
        QStringList out;
        for (int row = 0; row < ds.rowCount(); ++row)
            out << ds.value(row, field).toString();
        return out;
    }

    /// A grid of user 1 on a small table, under this situation.
    static void prepare(GridEngine& engine, int situation) {
        engine.setCodiceProgetto(kProject);
        engine.setSituazione(situation);
        engine.setUtente(1);
        // Leaves the data source, table name and SQL to the caller, which sets them differently
        // for a query and a table.
        engine.setTabellaPiccola(true);
    }

    /// Opens `sql` in a prepared grid with one custom field and its decoding.
    static void openWithCustomField(GridEngine& engine, ArchiveQuery& query, int situation,
                                    const QString& field, const QString& decoding, const QString& sql) {
        prepare(engine, situation);
        // The custom field and its decoding are set before the data source and the opening; the
        // custom-field test expects sorting to use the decoding expression, not the alias.
        engine.setCampiPersonalizzati({field});
        engine.setCampiPersonalizzatiDecodifica({decoding});
        engine.setSorgenteDati(&query);
        query.setSql({sql});
        engine.setSQLIniziale(query.sql());
        query.open();
    }

    // Reads through a separate LayoutStore on the archive, keyed by project, situation and user,
    // so tests see what was written to the database.
    std::vector<LayoutRow> storedLayout(int user, int situation) {
        return LayoutStore(archive.database()).read({kProject, situation, user});
    }

    brivalo::testing::GridArchive archive;
    // Records the messages the engine shows; tests expect shown() to be empty where no message is
    // allowed and compare texts() with the message constants.
    ui::ScriptedUserInterface ui;
};

// Sorts with QString ordering and reverses for descending, so expectations are built from the
// rows' own values.
QStringList sortedCopy(QStringList list, bool descending = false) {
    std::sort(list.begin(), list.end());
    if (descending)
        std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

TEST_F(GridEngineTest, FirstOpeningShowsTheDesignLayoutOrderedByThePrimaryKey) {
    QueryGrid grid(archive, ui);
    // Type 0 is the query data set; the table test expects 1 and the in-memory test 2.
    EXPECT_EQ(grid.engine.TipoTabella(), 0);
    // With no stored layout and no sort, the opening orders by the primary key CODICE, so C01
    // comes first.
    EXPECT_TRUE(grid.query.executedSql().endsWith("ORDER BY CLIENTI.CODICE"))
        << grid.query.executedSql().toStdString();
    EXPECT_EQ(values(grid.query, "CODICE").first(), "C01");
    EXPECT_EQ(grid.engine.columns().size(), int(grid.query.fields().size()));
    EXPECT_EQ(grid.engine.columns().at(0).name, "CODICE");
    EXPECT_EQ(grid.query.fields()[2].origin, "CLIENTI.RAGSOC");
    // Merely opening stores nothing; saveLayout then writes one row per field of the query.
    EXPECT_TRUE(storedLayout(1, 1).empty());
    grid.engine.saveLayout();
    EXPECT_EQ(storedLayout(1, 1).size(), grid.query.fields().size());
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(GridEngineTest, LayoutsAreSavedPerUserAndGridAndReappliedOnOpening) {
    {
        QueryGrid grid(archive, ui, 1, 1);
        // Moving RAGSOC to the front shifts CODICE to index 1, which the halving below relies on.
        grid.engine.moveColumn(grid.column("RAGSOC"), 0);
        grid.engine.resizeColumn(0, 321);
        grid.engine.halveColumn(1); // CODICE, now second
        grid.engine.saveLayout();
    }
    {
        // Same user and same situation: the saved order and width come back.
        QueryGrid sameGrid(archive, ui, 1, 1);
        EXPECT_EQ(sameGrid.engine.columns().at(0).name, "RAGSOC");
        EXPECT_EQ(sameGrid.engine.columns().at(0).width, 321);
        EXPECT_EQ(sameGrid.engine.columns().at(1).name, "CODICE");
    }
    {
        // Another user, or the same user under situation 3, sees the design layout with CODICE
        // first.
        QueryGrid otherUser(archive, ui, 2, 1);
        EXPECT_EQ(otherUser.engine.columns().at(0).name, "CODICE");
        QueryGrid otherGrid(archive, ui, 1, 3);
        EXPECT_EQ(otherGrid.engine.columns().at(0).name, "CODICE");
    }
    // An unchanged layout is not written again.
    LayoutStore store(archive.database());
    QueryGrid again(archive, ui, 1, 1);
    // The fresh grid applied the stored layout and sort, so its rows equal the stored ones and
    // saveIfChanged writes nothing and returns false.
    EXPECT_FALSE(store.saveIfChanged({kProject, 1, 1}, again.engine.columns().toRows(again.engine.sort())));
}

TEST_F(GridEngineTest, StoredLayoutOfAQueryThatChangedIgnoresGoneColumnsAndShowsNewOnes) {
    // Row values are field, width, position, caption, sort, visible, colour and origin. SPARITO is
    // not in CLIENTI, CITTA carries colour 0xFF and stays visible, CODICE is hidden.
    LayoutStore(archive.database())
        .write({kProject, 1, 1}, {{"SPARITO", 90, 0, "Non c'è più", std::nullopt, 1, 0, "CLIENTI.SPARITO"},
                                  {"CITTA", 77, 1, "Città", std::nullopt, 1, 0xFF, "CLIENTI.CITTA"},
                                  {"CODICE", 55, 2, "Cod.", std::nullopt, 0, 0, "CLIENTI.CODICE"}});
    QueryGrid grid(archive, ui);
    const GridColumns& columns = grid.engine.columns();
    EXPECT_EQ(columns.size(), int(grid.query.fields().size()));
    EXPECT_EQ(columns.indexOfField("SPARITO"), -1);
    const int city = columns.indexOfField("CITTA");
    const int code = columns.indexOfField("CODICE");
    EXPECT_LT(city, code); // the stored order among stored fields
    EXPECT_EQ(columns.at(city).caption, "Città");
    EXPECT_EQ(columns.at(city).width, 77);
    // The stored colour 0xFF reads back as QColor(255, 0, 0).
    EXPECT_EQ(grid.engine.columnColour(city), QColor(255, 0, 0));
    EXPECT_FALSE(columns.at(code).visible);
    EXPECT_TRUE(columns.at(columns.indexOfField("RAGSOC")).visible); // a column the layout did not know
    // A column the layout does not know takes its field name as caption.
    EXPECT_EQ(columns.at(columns.indexOfField("RAGSOC")).caption, "RAGSOC");
}

TEST_F(GridEngineTest, TitleClicksSortInTheDatabaseAndTheSortIsStoredWithTheLayout) {
    QueryGrid grid(archive, ui);
    // The order before any click, from which the expected sorted lists are built.
    const QStringList all = values(grid.query, "RAGSOC");
    // A plain click sorts ascending in the database, so the executed statement itself ends with
    // the ORDER BY.
    grid.engine.titleDoubleClicked(grid.column("RAGSOC"), false);
    EXPECT_TRUE(grid.query.executedSql().endsWith("ORDER BY CLIENTI.RAGSOC"));
    EXPECT_EQ(values(grid.query, "RAGSOC"), sortedCopy(all));
    // A second plain click on the same title turns the sort descending and colours the title red.
    grid.engine.titleDoubleClicked(grid.column("RAGSOC"), false);
    EXPECT_TRUE(grid.query.executedSql().endsWith("ORDER BY CLIENTI.RAGSOC DESC"));
    EXPECT_EQ(values(grid.query, "RAGSOC"), sortedCopy(all, true));
    EXPECT_EQ(grid.engine.titleColour(grid.column("RAGSOC")), QColor(255, 0, 0));

    // Ctrl: several columns in order, their titles red, pink and orange.
    grid.engine.titleDoubleClicked(grid.column("CITTA"), true);
    // Two Ctrl clicks on CODICE add it ascending and then turn it descending; RAGSOC keeps its
    // direction as first key.
    grid.engine.titleDoubleClicked(grid.column("CODICE"), true);
    grid.engine.titleDoubleClicked(grid.column("CODICE"), true);
    EXPECT_TRUE(
        grid.query.executedSql().endsWith("ORDER BY CLIENTI.RAGSOC DESC,CLIENTI.CITTA,CLIENTI.CODICE DESC"))
        << grid.query.executedSql().toStdString();
    EXPECT_EQ(grid.engine.titleColour(grid.column("RAGSOC")), QColor(255, 0, 0));
    EXPECT_EQ(grid.engine.titleColour(grid.column("CITTA")), QColor(243, 180, 180));
    EXPECT_EQ(grid.engine.titleColour(grid.column("CODICE")), QColor(255, 164, 119));
    // There is no saveLayout call in this test: the stored rows already carry the sort after the
    // clicks.
    QMap<QString, std::optional<int>> stored;
    for (const LayoutRow& row : storedLayout(1, 1))
        stored[row.nomeCampo] = row.ordinamento;
    // Several-column entries are stored as position times ten, negative when descending: RAGSOC
    // first and descending is -10, CITTA second is 20, CODICE third and descending is -30.
    EXPECT_EQ(stored["RAGSOC"], -10);
    EXPECT_EQ(stored["CITTA"], 20);
    EXPECT_EQ(stored["CODICE"], -30);
    // A field outside the sort stores no value.
    EXPECT_EQ(stored["CAP"], std::nullopt);

    // The next opening of the grid orders as the layout says.
    QueryGrid next(archive, ui);
    EXPECT_TRUE(
        next.query.executedSql().endsWith("ORDER BY CLIENTI.RAGSOC DESC,CLIENTI.CITTA,CLIENTI.CODICE DESC"));
    EXPECT_EQ(next.engine.sort().mode(), GridSort::Mode::Multi);
}

// One search on RAGSOC: the text, how it matches, whether upper case is compared, and the sorted
// codes of the rows it must find.
struct MetacharacterCase {
    const char* name;
    SearchKind kind;
    bool upper;
    QString text;
    QStringList codes;
};

// Lets gtest print a case by its name.
void PrintTo(const MetacharacterCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case runs on a fresh fixture, so every search starts from all eight rows.
class GridSearchTest : public GridEngineTest, public ::testing::WithParamInterface<MetacharacterCase> {};

TEST_P(GridSearchTest, FindsExactlyTheRowsHoldingTheText) {
    const MetacharacterCase& c = GetParam();
    QueryGrid grid(archive, ui);
    // Counts the start and end signals of a search; the sequence below is expected to emit two of
    // each.
    QSignalSpy started(&grid.engine, &GridEngine::OnInizioRicerca);
    QSignalSpy ended(&grid.engine, &GridEngine::OnFineRicerca);
    // On this small table any column may be searched.
    ASSERT_TRUE(grid.engine.beginSearch(grid.column("RAGSOC")));
    SearchRequest request;
    request.text = c.text;
    request.kind = c.kind;
    request.upper = c.upper;
    grid.engine.search(request);
    // The raw text must never appear in the executed statement, as it would if it were spliced in
    // rather than bound.
    EXPECT_FALSE(grid.query.executedSql().contains(c.text)) << grid.query.executedSql().toStdString();
    EXPECT_EQ(sortedCopy(values(grid.query, "CODICE")), c.codes);
    grid.engine.endSearch(false);
    EXPECT_EQ(sortedCopy(values(grid.query, "CODICE")), c.codes); // the search stays after the dialog

    // Cancelling restores all eight rows and clears the search clause.
    grid.engine.cancelSearch();
    EXPECT_EQ(values(grid.query, "CODICE").size(), kCustomers.size());
    EXPECT_FALSE(grid.engine.searchClause());
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(ended.count(), 2);
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

// "%" and "_" match only the rows holding them literally, not as LIKE wildcards, so C05 with 100
// but no % stays out; "--" finds C03 but not C04. With upper, "qz" compares as "QZ", and only
// SCONTO 100% SRL (C02) and the upper-cased ROSSI MARIO (C07) sort at or after it.
INSTANTIATE_TEST_SUITE_P(
    Metacharacters, GridSearchTest,
    ::testing::Values(
        MetacharacterCase{"Percent", SearchKind::Contains, true, "%", {"C02"}},
        MetacharacterCase{"Underscore", SearchKind::Contains, true, "_", {"C08"}},
        MetacharacterCase{"DoubleDash", SearchKind::Contains, true, "--", {"C03"}},
        MetacharacterCase{"Apostrophe", SearchKind::StartsWith, true, "o'b", {"C06"}},
        MetacharacterCase{"AcuteAccent", SearchKind::Contains, true, "´ang", {"C01"}},
        MetacharacterCase{"QuoteAndComment", SearchKind::Contains, false, "') OR 1=1 --", {}},
        MetacharacterCase{"CaseSensitive", SearchKind::StartsWith, false, "ROSSI", {}},
        MetacharacterCase{"UpperFindsLowerCase", SearchKind::StartsWith, true, "ROSSI", {"C07"}},
        MetacharacterCase{"GreaterOrEqual", SearchKind::GreaterOrEqual, true, "qz", {"C02", "C07"}}),
    [](const ::testing::TestParamInfo<MetacharacterCase>& caseInfo) { return caseInfo.param.name; });

// Texts the column cannot hold: longer than the column (CITTA is VARCHAR(60)) or with
// characters outside Windows-1252. Such a search finds nothing, without a message; the
// grid keeps its columns, and cancelling the search brings every row back. In query and
// in table mode.
struct UnholdableCase {
    // The name becomes part of each generated test name, together with the mode.
    const char* name;
    SearchKind kind;
    QString text;
};

void PrintTo(const UnholdableCase& c, std::ostream* os) {
    *os << c.name;
}

// Each text runs twice: with false the grid works on an ArchiveQuery, with true on an
// ArchiveTable.
class GridUnholdableSearchTest : public GridEngineTest,
                                 public ::testing::WithParamInterface<std::tuple<UnholdableCase, bool>> {};

TEST_P(GridUnholdableSearchTest, FindsNothingAndTheGridStaysUsable) {
    const auto& [c, tableMode] = GetParam();
    ArchiveQuery query(archive.windowTransaction());
    ArchiveTable table(archive.windowTransaction());
    GridEngine engine(ui);
    // Situation 24 keeps this test's layouts apart from the others'.
    prepare(engine, 24);
    GridDataSet* dataSet = &query;
    // A table data set needs only its table name; the query needs its SQL and the grid its initial
    // SQL.
    if (tableMode) {
        table.setTableName("CLIENTI");
        dataSet = &table;
        engine.setSorgenteDati(&table);
    } else {
        engine.setSorgenteDati(&query);
        query.setSql({"SELECT * FROM CLIENTI"});
        engine.setSQLIniziale(query.sql());
    }
    // Opened through the chosen pointer, so both modes follow the same steps from here on.
    dataSet->open();
    const int columns = engine.columns().size();
    // More than the three inserted columns, so a lost or added column shows in the count checks
    // below.
    ASSERT_GT(columns, 3);

    ASSERT_TRUE(engine.beginSearch(engine.columns().indexOfField("CITTA")));
    engine.search(brivalo::testing::makeRequest(c.text, c.kind, true));
    // No message, the data set stays open, the columns stay the same and no row is found: the
    // search just matches nothing.
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
    EXPECT_TRUE(dataSet->isOpen());
    EXPECT_EQ(engine.columns().size(), columns);
    EXPECT_EQ(values(*dataSet, "CODICE"), QStringList());
    engine.endSearch(false);
    EXPECT_EQ(engine.columns().size(), columns);

    engine.cancelSearch(); // "Annulla ricerca"
    // All eight rows come back.
    EXPECT_EQ(values(*dataSet, "CODICE").size(), kCustomers.size());
    EXPECT_EQ(engine.columns().size(), columns);
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();

    // A text the column holds still finds its rows.
    ASSERT_TRUE(engine.beginSearch(engine.columns().indexOfField("CITTA")));
    // The lower-case "roma" finds the three ROMA rows, so the earlier search left nothing behind.
    engine.search(brivalo::testing::makeRequest("roma", SearchKind::StartsWith, true));
    EXPECT_EQ(sortedCopy(values(*dataSet, "CODICE")), QStringList({"C02", "C05", "C08"}));
}

// 61 characters exceed CITTA's 60. The 60-character text fits the column, though its Contains
// pattern with the two % signs is 62 long; it must still run without a message and find nothing.
// The Cyrillic texts lie outside Windows-1252, the last one after a prefix the column can hold.
INSTANTIATE_TEST_SUITE_P(
    TextsTheColumnCannotHold, GridUnholdableSearchTest,
    ::testing::Combine(
        ::testing::Values(
            UnholdableCase{"LongerGreaterOrEqual", SearchKind::GreaterOrEqual, QString(61, 'A')},
            UnholdableCase{"LongerContains", SearchKind::Contains, QString(61, 'A')},
            UnholdableCase{"LongerStartsWith", SearchKind::StartsWith, QString(61, 'A')},
            UnholdableCase{"ColumnLengthContains", SearchKind::Contains, QString(60, 'M')},
            UnholdableCase{"CyrillicGreaterOrEqual", SearchKind::GreaterOrEqual, QString::fromUtf8("Москва")},
            UnholdableCase{"CyrillicContains", SearchKind::Contains, QString::fromUtf8("Мос")},
            UnholdableCase{"CyrillicStartsWith", SearchKind::StartsWith, QString::fromUtf8("ROMA Рим")}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<UnholdableCase, bool>>& caseInfo) {
        // Joins the case name with Table or Query, such as LongerContainsTable.
        return std::string(std::get<0>(caseInfo.param).name) +
               (std::get<1>(caseInfo.param) ? "Table" : "Query");
    });

// A search the database refuses (a text compared with a logical value) is reported; the
// data set it left closed opens again without the search on "Annulla ricerca" and on Escape.
TEST_F(GridEngineTest, AfterAFailedSearchCancellingBringsTheRowsBack) {
    // Runs once ending with "Annulla ricerca" and once with Escape, each on a fresh query and
    // engine but with the same scripted interface.
    for (const bool escape : {false, true}) {
        ArchiveQuery query(archive.windowTransaction());
        GridEngine engine(ui);
        // PRIMO is a logical comparison, so comparing it with text makes the database refuse the
        // search.
        openWithCustomField(engine, query, 25, "PRIMO", "(CLIENTI.CODICE = 'C01')",
                            "SELECT CODICE, RAGSOC, CODICE = 'C01' AS PRIMO FROM CLIENTI");
        const int columns = engine.columns().size();
        ASSERT_TRUE(engine.beginSearch(engine.columns().indexOfField("PRIMO")));
        engine.search(brivalo::testing::makeRequest("abc", SearchKind::GreaterOrEqual, false));
        // Exactly one message, the read failure, and the query is left closed.
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_TRUE(ui.texts().front().startsWith(texts::kReadFailed)) << ui.texts().front().toStdString();
        EXPECT_FALSE(query.isOpen());
        if (escape) {
            engine.endSearch(true);
        } else {
            engine.endSearch(false);
            engine.cancelSearch();
        }
        EXPECT_TRUE(query.isOpen()) << (escape ? "Escape" : "Annulla ricerca");
        EXPECT_EQ(values(query, "CODICE").size(), kCustomers.size());
        EXPECT_EQ(engine.columns().size(), columns);
        EXPECT_FALSE(engine.searchClause());
        // Reopening adds no second message.
        EXPECT_EQ(ui.shown().size(), 1u) << ui.texts().join("|").toStdString();
        // Clears the recorded messages so the second round counts from zero.
        ui.clear();
    }
}

TEST_F(GridEngineTest, EscapeInTheSearchDialogDropsTheSearchAndEmptyTextShowsEverything) {
    QueryGrid grid(archive, ui);
    // A title sort on CITTA first, which Escape is expected to bring back.
    grid.engine.titleDoubleClicked(grid.column("CITTA"), false);
    ASSERT_TRUE(grid.engine.beginSearch(grid.column("CITTA")));
    SearchRequest request;
    request.text = "ROMA";
    request.kind = SearchKind::StartsWith;
    // The request's ordering replaces the grid's sort while the dialog is open, here UPPER(CITTA)
    // descending.
    request.ordering = SearchOrdering::Descending;
    grid.engine.search(request);
    EXPECT_TRUE(grid.query.executedSql().contains("ORDER BY UPPER(CLIENTI.CITTA) DESC"));
    EXPECT_EQ(sortedCopy(values(grid.query, "CODICE")), QStringList({"C02", "C05", "C08"}));
    request.text.clear(); // the user cleared the field: every row, no ordering while the dialog is open
    grid.engine.search(request);
    EXPECT_EQ(values(grid.query, "CODICE").size(), kCustomers.size());
    EXPECT_FALSE(grid.query.executedSql().contains("ORDER BY"));
    // A text typed just before Escape is dropped with the rest of the search.
    request.text = "MI";
    grid.engine.search(request);
    grid.engine.endSearch(true); // Escape
    EXPECT_EQ(values(grid.query, "CODICE").size(), kCustomers.size());
    EXPECT_TRUE(grid.query.executedSql().endsWith("ORDER BY CLIENTI.CITTA")); // the grid's own sort again
}

TEST_F(GridEngineTest, LargeTablesSortAndSearchOnlyOnIndexedColumns) {
    QueryGrid grid(archive, ui);
    // A large table: sorting and searching are limited to the indexed fields, given here as a
    // semicolon-separated list.
    grid.engine.setTabellaPiccola(false);
    grid.engine.setCampiIndicizzati("CODICE;PI");
    const QString before = grid.query.executedSql();
    // RAGSOC is not listed, so the click shows kNotIndexed, leaves the sort empty and runs no new
    // statement.
    grid.engine.titleDoubleClicked(grid.column("RAGSOC"), false);
    EXPECT_EQ(ui.texts(), QStringList({texts::kNotIndexed}));
    EXPECT_TRUE(grid.engine.sort().isEmpty());
    EXPECT_EQ(grid.query.executedSql(), before);
    // Refusing the search shows a second message.
    EXPECT_FALSE(grid.engine.beginSearch(grid.column("RAGSOC")));
    EXPECT_EQ(ui.shown().size(), 2u);
    grid.engine.titleDoubleClicked(grid.column("CODICE"), false);
    EXPECT_TRUE(grid.query.executedSql().endsWith("ORDER BY CLIENTI.CODICE"));
    // PI is only indexed, not sorted, and indexed titles are drawn yellow.
    EXPECT_EQ(grid.engine.titleColour(grid.column("PI")), QColor(255, 255, 0)); // indexed: yellow
}

TEST_F(GridEngineTest, GridSettingsComeFromSetgrid) {
    // User 1 and project 105 match the grids below; ABILITATIMERRIC 0 turns searchAsYouType off
    // and ABILITARICF5SEMPRE 1 turns searchOnAnyField on.
    archive.execute(
        {"INSERT INTO SETGRID (CODICEUTENTE, CODICEPROGETTO, COLORERECORDSELEZ, COLORECAMPIINDIC, "
         "COLORECAMPOORD, ABILITATIMERRIC, ABILITARICF5SEMPRE) VALUES (1, 105, 255, 0, 65280, 0, 1)"});
    QueryGrid grid(archive, ui);
    EXPECT_EQ(grid.engine.ColoreRecordSelezionato(), QColor(255, 0, 0));
    EXPECT_EQ(grid.engine.settings().indexedTitleColour, GridSettings::kYellow); // 0: the default
    // The sort title colour is kept as the stored number.
    EXPECT_EQ(grid.engine.settings().sortTitleColour, 65280);
    EXPECT_FALSE(grid.engine.settings().searchAsYouType);
    EXPECT_TRUE(grid.engine.settings().searchOnAnyField);
    grid.engine.setTabellaPiccola(false);
    // On a large table RAGSOC is still allowed, because searchOnAnyField is on.
    EXPECT_TRUE(grid.engine.columnAllowed(grid.column("RAGSOC"))); // search on any field
    QueryGrid otherUser(archive, ui, 2);
    // User 2 has no SETGRID row and gets the default settings.
    EXPECT_EQ(otherUser.engine.settings(), GridSettings());
}

TEST_F(GridEngineTest, WithoutKeptPositionsChangesGoUnderTheNegativeSituation) {
    {
        QueryGrid grid(archive, ui);
        grid.engine.moveColumn(grid.column("CITTA"), 0);
        grid.engine.saveLayout();
    }
    // With this TABX row for user 1, the grid reports layout situation -1 while Situazione stays
    // 1.
    archive.execute(
        {"INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'DisabilitaMemPosGriglie', '1', 1)"});
    {
        QueryGrid grid(archive, ui);
        EXPECT_EQ(grid.engine.layoutSituation(), -1);
        EXPECT_EQ(grid.engine.Situazione(), 1);
        EXPECT_EQ(grid.engine.columns().at(0).name, "CITTA"); // starts from the kept layout
        grid.engine.moveColumn(grid.column("CAP"), 0);
        // This save goes under situation -1 and leaves situation 1's layout untouched.
        grid.engine.saveLayout();
    }
    EXPECT_EQ(storedLayout(1, 1).front().nomeCampo, "CITTA");
    EXPECT_EQ(storedLayout(1, -1).front().nomeCampo, "CAP");
    // With the row still present, a new grid starts again from situation 1's layout, so the CAP
    // change kept under -1 does not show.
    QueryGrid grid(archive, ui);
    EXPECT_EQ(grid.engine.columns().at(0).name, "CITTA");
}

TEST_F(GridEngineTest, TableDataSetSortsAndFiltersInTheDatabase) {
    // A table data set on CLIENTI, with no SQL of its own.
    ArchiveTable table(archive.windowTransaction());
    table.setTableName("CLIENTI");
    GridEngine engine(ui);
    engine.setCodiceProgetto(kProject);
    engine.setSituazione(21);
    engine.setUtente(1);
    // No setTabellaPiccola call: the refusal below shows the grid counts as large unless told
    // otherwise.
    engine.setSorgenteDati(&table);
    table.open();
    // Type 1 is the table data set.
    EXPECT_EQ(engine.TipoTabella(), 1);
    EXPECT_EQ(engine.CampiIndicizzati(), "CODICE"); // from the table's primary key index
    const int name = engine.columns().indexOfField("RAGSOC");
    engine.titleDoubleClicked(name, false); // not indexed, large table: refused
    EXPECT_EQ(ui.texts(), QStringList({texts::kNotIndexed}));
    // Once marked small, the same column sorts; two clicks give descending.
    engine.setTabellaPiccola(true);
    engine.titleDoubleClicked(name, false);
    engine.titleDoubleClicked(name, false);
    EXPECT_EQ(values(table, "RAGSOC"), sortedCopy(values(table, "RAGSOC"), true));
    // The table's ORDER BY names the bare column, without the CLIENTI. prefix the query grid uses.
    EXPECT_TRUE(table.executedSql().endsWith("ORDER BY RAGSOC DESC"));

    ASSERT_TRUE(engine.beginSearch(name));
    SearchRequest request =
        brivalo::testing::makeRequest("%", SearchKind::Contains, true, SearchOrdering::Ascending);
    engine.search(request);
    // % is literal here too, so only C02 is found.
    EXPECT_EQ(values(table, "CODICE"), QStringList({"C02"}));
    engine.endSearch(false);
    engine.cancelSearch();
    EXPECT_EQ(values(table, "CODICE").size(), kCustomers.size());
    engine.saveLayout();
    EXPECT_FALSE(storedLayout(1, 21).empty());
    // Printing from a table grid shows kWrongViewForPrint rather than the kNotAvailableYet a query
    // grid shows.
    engine.print();
    EXPECT_EQ(ui.texts().last(), texts::kWrongViewForPrint);
}

TEST_F(GridEngineTest, InMemoryDataSetSortsAndFiltersTheTable) {
    memtable::MemTable rows({{"CODICE", memtable::FieldType::String, 10},
                             {"NOME", memtable::FieldType::String, 40},
                             {"IMPORTO", memtable::FieldType::Decimal, 2}});
    // IMPORTO is the code's number times ten: C01 gets 10, C08 gets 80.
    for (const Customer& c : kCustomers)
        rows.append({c.code, c.name, QString::number(c.code.mid(1).toInt() * 10)});
    MemoryDataSet memory(rows);
    GridEngine engine(ui);
    engine.setCodiceProgetto(kProject);
    engine.setSituazione(22);
    engine.setUtente(1);
    // The in-memory set has no database of its own, so the layout store's database is given
    // separately; the layout saved below lands there.
    engine.setDatabaseImpostazioni(&archive.database());
    engine.setSorgenteDati(&memory);
    memory.open();
    // Type 2 is the in-memory data set.
    EXPECT_EQ(engine.TipoTabella(), 2);
    const int amount = engine.columns().indexOfField("IMPORTO");
    engine.titleDoubleClicked(amount, false);
    engine.titleDoubleClicked(amount, false); // descending, on the numbers
    // 80 is the largest amount, so C08 leads.
    EXPECT_EQ(values(memory, "CODICE").first(), "C08");
    const int name = engine.columns().indexOfField("NOME");
    engine.titleDoubleClicked(name, true); // a second key; nothing else to tell apart here
    EXPECT_EQ(values(memory, "CODICE").first(), "C08");

    ASSERT_TRUE(engine.beginSearch(name));
    engine.search(
        brivalo::testing::makeRequest("alfa", SearchKind::StartsWith, true, SearchOrdering::Descending));
    EXPECT_EQ(values(memory, "CODICE"), QStringList({"C03", "C04"}));
    engine.endSearch(true); // Escape drops the filter
    EXPECT_EQ(memory.rowCount(), kCustomers.size());
    ASSERT_TRUE(engine.beginSearch(name));
    // SearchOrdering::None leaves the rows in their current order.
    engine.search(brivalo::testing::makeRequest("%", SearchKind::Contains, true, SearchOrdering::None));
    EXPECT_EQ(values(memory, "CODICE"), QStringList({"C02"}));
    engine.endSearch(false);
    engine.cancelSearch();
    EXPECT_EQ(memory.rowCount(), kCustomers.size());
    engine.saveLayout();
    // One row per in-memory column.
    EXPECT_EQ(storedLayout(1, 22).size(), 3u);
    engine.openQueryTool();
    EXPECT_EQ(ui.texts().last(), texts::kNotAvailableYet);
}

TEST_F(GridEngineTest, CustomFieldsSortAndSearchOnTheirDecoding) {
    ArchiveQuery query(archive.windowTransaction());
    GridEngine engine(ui);
    // LUOGO joins city and code; its decoding repeats the expression with the table prefix, and
    // the engine sorts and searches on that expression.
    openWithCustomField(engine, query, 23, "LUOGO", "(CLIENTI.CITTA||'-'||CLIENTI.CODICE)",
                        "SELECT CODICE, RAGSOC, CITTA||'-'||CODICE AS LUOGO FROM CLIENTI");
    const int place = engine.columns().indexOfField("LUOGO");
    engine.titleDoubleClicked(place, false);
    engine.titleDoubleClicked(place, false);
    EXPECT_TRUE(query.executedSql().endsWith("ORDER BY (CLIENTI.CITTA||'-'||CLIENTI.CODICE) DESC"));
    // TORINO is the highest city, so TORINO-C04 leads the descending order.
    EXPECT_EQ(values(query, "LUOGO").first(), "TORINO-C04");
    ASSERT_TRUE(engine.beginSearch(place));
    // Upper case turns the text into MILANO-C0, which the three MILANO rows start with.
    engine.search(brivalo::testing::makeRequest("milano-c0", SearchKind::StartsWith, true));
    EXPECT_EQ(values(query, "CODICE"), QStringList({"C01", "C03", "C06"}));
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(GridEngineTest, LaterFunctionsSayTheyAreNotAvailableYet) {
    QueryGrid grid(archive, ui);
    // Both report true, yet without a handler each call below only shows kNotAvailableYet.
    EXPECT_TRUE(grid.engine.canPrint());
    EXPECT_TRUE(grid.engine.canOpenQueryTool());
    grid.engine.print();
    grid.engine.openQueryTool();
    grid.engine.customizeLayout();
    EXPECT_EQ(ui.texts(), QStringList(3, texts::kNotAvailableYet));
    GridPrintRequest seen;
    // With a handler set, print hands over the table name, situation and SQL to it.
    grid.engine.setPrintHandler([&](const GridPrintRequest& r) { seen = r; });
    grid.engine.print();
    EXPECT_EQ(seen.tableName, "CLIENTI");
    EXPECT_EQ(seen.situation, 1);
    EXPECT_TRUE(seen.sql.startsWith("SELECT * FROM CLIENTI"));
}
