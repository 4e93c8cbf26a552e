// The composition of the field table (Interroga) as a table of cases: the field table's
// rows in, the statement out, in its written form (what "Copia Sql nel clipboard" shows)
// with the values it binds. Every case also runs on a real archive, in both forms, and
// gives the rows it should.

#include "QueryArchive.h"

#include "platform/firebird/Statement.h"
#include "query_tool/ConditionText.h"
#include "query_tool/DefinitionEditing.h"
#include "query_tool/JoinEditing.h"
#include "query_tool/QueryComposer.h"
#include "query_tool/QueryLock.h"
#include "query_tool/QueryResult.h"
#include "query_tool/SideBySide.h"

#include <functional>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::query_tool;

namespace {

struct CompositionCase {
    const char* name;
    const char* table;
    std::function<void(QueryDefinition&)> setup;
    QStringList written;
    QVariantList values;
    int rows; // rows the statement gives on the test archive
};

/// Every row of the field table hidden except these (main-table columns).
void showOnly(QueryDefinition& d, const QStringList& names) {
    for (int i = 0; i < d.TabIntTmp().size(); ++i)
        d.TabIntTmp().at(i).Mostra =
            names.contains(d.TabIntTmp().at(i).Nome) ? mostra::Shown : mostra::Hidden;
}

void condition(QueryDefinition& d, const QString& column, const QString& text) {
    ASSERT_TRUE(editing::setCondition(d, d.TabIntTmp().indexOf(column), text)) << column.toStdString();
}

void join(QueryDefinition& d, const QString& table, QList<QPair<QString, QString>> links, QStringList columns,
          JoinMode mode = JoinMode::Left) {
    ASSERT_EQ(joins::addJoin(d, {table, links, columns, mode}), QString());
}

const std::vector<CompositionCase>& cases() {
    static const std::vector<CompositionCase> list = {
        {"FreshFiveColumns",
         "ARTICOLI",
         [](QueryDefinition&) {},
         {"SELECT", "XX.CODICE,", "XX.DESCRIZIONE,", "XX.NOTE,", "XX.CONSUMO,", "XX.DATA", "FROM ",
          "\"ARTICOLI\" XX "},
         {},
         3},
        {"PlainConditionContains",
         "CLIENTI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE", "RAGSOC"});
             condition(d, "RAGSOC", "SRL");
         },
         {"SELECT", "XX.CODICE,", "XX.RAGSOC", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER (CAST(XX.RAGSOC AS CHARACTER(256)) ) LIKE UPPER('%SRL%')))"},
         {"%SRL%"},
         1},
        {"PlainConditionKeepsTheSearchedText",
         "CLIENTI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE"});
             condition(d, "CITTA", "CITTA DI CASTELLO");
         },
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((UPPER (CAST(XX.CITTA AS CHARACTER(256)) ) LIKE UPPER('%CITTA DI CASTELLO%')))"},
         {"%CITTA DI CASTELLO%"},
         1},
        {"SqlConditionQualifiesWholeIdentifiersOnly",
         "CLIENTI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE"});
             condition(d, "CITTA", "(CITTA='CITTA DI CASTELLO' OR CITTA IS NULL)");
         },
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          "((XX.CITTA='CITTA DI CASTELLO' OR XX.CITTA IS NULL))"},
         {"CITTA DI CASTELLO"},
         1},
        {"PlainConditionOnLongTextIsUpperCasedOnBothSides",
         "ARTICOLI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE"});
             condition(d, "NOTE", "acciaio");
         },
         {"SELECT", "XX.CODICE", "FROM ", "\"ARTICOLI\" XX ", "WHERE ",
          "((UPPER(XX.NOTE) LIKE UPPER('%acciaio%')))"},
         {"%acciaio%"},
         1},
        {"DateTypedDayFirstIsSentMonthFirst",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             condition(d, "DATAREGISTRAZIONE", "(DATAREGISTRAZIONE>='01/02/2020')");
         },
         {"SELECT", "XX.CODICEINTERNO", "FROM ", "\"PNOTA\" XX ", "WHERE ",
          "((XX.DATAREGISTRAZIONE>='02/01/2020'))"},
         {"02/01/2020"},
         4},
        {"TwoConditions",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             condition(d, "CAUSALE", "FV");
             condition(d, "DATAREGISTRAZIONE", "(DATAREGISTRAZIONE<'1/3/2020')");
         },
         {"SELECT", "XX.CODICEINTERNO", "FROM ", "\"PNOTA\" XX ", "WHERE ",
          "((XX.DATAREGISTRAZIONE<'3/1/2020')) and",
          "((UPPER (CAST(XX.CAUSALE AS CHARACTER(256)) ) LIKE UPPER('%FV%')))"},
         {"3/1/2020", "%FV%"},
         2},
        {"ApostropheIsSearchedAsStored",
         "CLIENTI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE"});
             condition(d, "RAGSOC", "(RAGSOC LIKE 'L''ANGOLO%')");
         },
         {"SELECT", "XX.CODICE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
          QString::fromUtf8("((XX.RAGSOC LIKE 'L´ANGOLO%'))")},
         {QString::fromUtf8("L´ANGOLO%")},
         1},
        {"LineBreaksBecomeBlanks",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             d.TabIntTmp().at(d.TabIntTmp().indexOf("IMPORTO")).Condizione =
                 "(IMPORTO>0\r\nAND\nIMPORTO<1000)";
         },
         {"SELECT", "XX.CODICEINTERNO", "FROM ", "\"PNOTA\" XX ", "WHERE ",
          "((XX.IMPORTO>0 AND XX.IMPORTO<1000))"},
         {},
         2},
        {"NumericRangeWithDecimalComma",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             const auto range = editing::rangeCondition("IMPORTO", TypeGroup::Numeric, "500,5", "1.300,00");
             ASSERT_TRUE(range.condition);
             condition(d, "IMPORTO", *range.condition);
         },
         {"SELECT", "XX.CODICEINTERNO", "FROM ", "\"PNOTA\" XX ", "WHERE ",
          "((XX.IMPORTO>=500.5)AND(XX.IMPORTO<=1300.00))"},
         {},
         2},
        {"CalculatedSumGroupsByTheShownColumns",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CAUSALE"});
             condition(d, "IMPORTO", "(CALC (SUM(IMPORTO)) AS TOT)");
         },
         {"SELECT", "XX.CAUSALE,", " (SUM(XX.IMPORTO)) AS TOT", "FROM ", "\"PNOTA\" XX ", "GROUP BY",
          "XX.CAUSALE"},
         {},
         3},
        {"CalculatedSumWithoutShownColumnHasNoGrouping",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {});
             condition(d, "IMPORTO", "(CALC (SUM(IMPORTO)) AS TOT)");
         },
         {"SELECT", " (SUM(XX.IMPORTO)) AS TOT", "FROM ", "\"PNOTA\" XX "},
         {},
         1},
        {"ColumnNamedConsumoIsNoAggregate",
         "ARTICOLI",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICE"});
             condition(d, "DESCRIZIONE", "(CALC (CONSUMO*2) AS DOPPIO)");
         },
         {"SELECT", "XX.CODICE,", " (XX.CONSUMO*2) AS DOPPIO", "FROM ", "\"ARTICOLI\" XX "},
         {},
         3},
        {"YearExtractionJoinsTheGrouping",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CAUSALE"});
             const auto year = editing::extractionCondition("DATAREGISTRAZIONE", DatePart::Year, "Anno");
             ASSERT_TRUE(year.condition);
             condition(d, "DATAREGISTRAZIONE", *year.condition);
             condition(d, "IMPORTO", "(CALC (COUNT(*)) AS QUANTE)");
         },
         {"SELECT", "(EXTRACT (YEAR FROM XX.DATAREGISTRAZIONE)) AS ANNO,", "XX.CAUSALE,",
          " (COUNT(*)) AS QUANTE", "FROM ", "\"PNOTA\" XX ", "GROUP BY",
          "(EXTRACT (YEAR FROM XX.DATAREGISTRAZIONE)),", "XX.CAUSALE"},
         {},
         3},
        {"MonthExtraction",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {});
             const auto month = editing::extractionCondition("DATAREGISTRAZIONE", DatePart::Month, "Mese");
             ASSERT_TRUE(month.condition);
             condition(d, "DATAREGISTRAZIONE", *month.condition);
         },
         {"SELECT", "(EXTRACT (MONTH FROM XX.DATAREGISTRAZIONE)) AS MESE", "FROM ", "\"PNOTA\" XX "},
         {},
         5},
        {"TwoLeftJoinsNestFromTheLeft",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             join(d, "CLIENTI", {{"CODICECLIENTE", "CODICE"}}, {"RAGSOC"});
             join(d, "FORNITO", {{"CODICEFORNITORE", "CODICE"}}, {"RAGSOC"});
         },
         {"SELECT", "XX.CODICEINTERNO,", "A.RAGSOC,", "B.RAGSOC", "FROM ", "(\"PNOTA\" XX ",
          "LEFT JOIN \"CLIENTI\"  A", "ON ((A.CODICE=XX.CODICECLIENTE)))", "LEFT JOIN \"FORNITO\"  B",
          "ON ((B.CODICE=XX.CODICEFORNITORE))"},
         {},
         5},
        {"JoinedColumnConditionAndRightJoin",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             join(d, "CLIENTI", {{"CODICECLIENTE", "CODICE"}}, {"RAGSOC", "CITTA"}, JoinMode::Right);
             condition(d, "A.CITTA", "(CITTA='ROMA')");
         },
         {"SELECT", "XX.CODICEINTERNO,", "A.RAGSOC,", "A.CITTA", "FROM ", "\"PNOTA\" XX ",
          "RIGHT JOIN \"CLIENTI\"  A", "ON ((A.CODICE=XX.CODICECLIENTE))", "WHERE ", "((A.CITTA='ROMA'))"},
         {"ROMA"},
         1},
        {"ConditionsFirstGoIntoTheJoinConverted",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CODICEINTERNO"});
             join(d, "CLIENTI", {{"CODICECLIENTE", "CODICE"}}, {"RAGSOC", "PI"},
                  JoinMode::LeftConditionsFirst);
             condition(d, "A.RAGSOC", "srl");
             condition(d, "A.PI", "(PI<>'09876543210')");
         },
         {"SELECT", "XX.CODICEINTERNO,", "A.RAGSOC,", "A.PI", "FROM ", "\"PNOTA\" XX ",
          "LEFT JOIN \"CLIENTI\"  A",
          "ON ((A.CODICE=XX.CODICECLIENTE) AND ((UPPER (CAST(A.RAGSOC AS CHARACTER(256)) ) LIKE "
          "UPPER('%srl%'))) "
          "AND ((A.PI<>'09876543210')))"},
         {"%srl%", "09876543210"},
         5},
        {"LockedSideBySideBlocksJoinWithUnionAll",
         "PNOTA",
         [](QueryDefinition& d) {
             showOnly(d, {"CAUSALE"});
             QueryLock lock(d);
             ASSERT_EQ(lock.apply(true, false), QString());
             ASSERT_EQ(sidebyside::AggiungiUnioneQuery(d), QString());
             // the second block (after its header) gets a condition of its own
             const int header = d.TabIntTmp().nextLock(0) + 1;
             for (int i = header + 1; i < d.TabIntTmp().size(); ++i)
                 if (d.TabIntTmp().at(i).Nome == "CAUSALE")
                     d.TabIntTmp().at(i).Condizione = "FV";
         },
         {"SELECT", "XX.CAUSALE", "FROM ", "\"PNOTA\" XX ", "UNION ALL", "SELECT", "XX.CAUSALE", "FROM ",
          "\"PNOTA\" XX ", "WHERE ", "((UPPER (CAST(XX.CAUSALE AS CHARACTER(256)) ) LIKE UPPER('%FV%')))"},
         {"%FV%"},
         8},
    };
    return list;
}

class CompositionTest : public ::testing::TestWithParam<CompositionCase> {
protected:
    static void SetUpTestSuite() { s_archive = new brivalo::testing::QueryArchive; }
    static void TearDownTestSuite() {
        delete s_archive;
        s_archive = nullptr;
    }
    static brivalo::testing::QueryArchive* s_archive;
};

brivalo::testing::QueryArchive* CompositionTest::s_archive = nullptr;

TEST_P(CompositionTest, ComposesAndRuns) {
    const CompositionCase& c = GetParam();
    auto session = s_archive->session(c.table);
    QueryDefinition definition(c.table, session->metadata());
    definition.RiempiTabIntTmp();
    c.setup(definition);
    if (::testing::Test::HasFatalFailure())
        return;
    const ComposedStatement statement = QueryComposer(definition).composeAll();
    if (!c.written.isEmpty()) {
        EXPECT_EQ(statement.writtenLines.join('\n').toStdString(), c.written.join('\n').toStdString());
        EXPECT_EQ(statement.parameters, c.values);
    }
    // The bound form is the written one with each value a marker.
    EXPECT_EQ(statement.lines.join('\n').count('?'), statement.parameters.size());

    for (bool written : {false, true}) {
        firebird::Statement st(session->transaction(), written ? statement.writtenText() : statement.text());
        if (!written) {
            for (int i = 0; i < statement.parameters.size(); ++i)
                st.bind(i, statement.parameters[i]);
        }
        st.execute();
        int rows = 0;
        while (st.next())
            ++rows;
        if (c.rows >= 0) {
            EXPECT_EQ(rows, c.rows) << (written ? "written form" : "bound form");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompositionTest, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CompositionRules, QualifiesWholeIdentifiersOnly) {
    EXPECT_EQ(
        qualifyColumns("(CITTA='CITTA DI CASTELLO' OR CITTAX IS NULL OR A.CITTA=CITTA)", {"CITTA"}, "XX"),
        "(XX.CITTA='CITTA DI CASTELLO' OR CITTAX IS NULL OR A.CITTA=XX.CITTA)");
    EXPECT_EQ(qualifyColumns("SUM(IMPORTO) AS IMPORTO", {"IMPORTO", "SUM"}, "XX"),
              "SUM(XX.IMPORTO) AS IMPORTO");
}

TEST(CompositionRules, DatesFollowTheFourLayouts) {
    const struct {
        const char* in;
        const char* out;
    } dates[] = {
        {"(D='1/2/2020')", "(D='2/1/2020')"},
        {"(D='01/02/2020')", "(D='02/01/2020')"},
        {"(D>='1/12/20' )", "(D>='12/1/20' )"},
        {"(D='01/02/20' )", "(D='02/01/20' )"},
        {"(D='01-02-2020')", "(D='01-02-2020')"},
        {"(D='1/2/20')", "(D='1/2/20')"}, // fewer than seven characters after the first "/"
        {"(D BETWEEN '01/02/2020' AND '3/4/2021')", "(D BETWEEN '02/01/2020' AND '4/3/2021')"},
        {"(X='AB/CD/EFGH')", "(X='CD/AB/EFGH')"},
    };
    for (const auto& d : dates)
        EXPECT_EQ(convertQuotedDates(d.in).toStdString(), d.out) << d.in;
}

TEST(CompositionRules, AggregatesAreRealCalls) {
    EXPECT_TRUE(callsAggregate("SUM(IMPORTO)"));
    EXPECT_TRUE(callsAggregate(" (count (*)) as N"));
    EXPECT_FALSE(callsAggregate("CONSUMO*2"));
    EXPECT_FALSE(callsAggregate("SUMNOGROUP(IMPORTO)"));
    EXPECT_FALSE(callsAggregate("'SUM(' || X"));
    EXPECT_FALSE(callsAggregate("A.MAX (1)"));
}

TEST(CompositionRules, CalcTakesTheTextUpToItsClosingParenthesis) {
    EXPECT_EQ(EstraiCalc("(CALC (IMPORTO*2) AS DOPPIO)"), " (IMPORTO*2) AS DOPPIO");
    EXPECT_EQ(EstraiCalc("(Calc (Sum(X)) as Tot)"), " (Sum(X)) as Tot");
    EXPECT_EQ(EstraiCalc("(CALC ('(' || X) AS P)"), " ('(' || X) AS P");
    EXPECT_EQ(EstraiCalc("CALCIO"), "");
    EXPECT_EQ(EstraiExtract("(extract (year from d)) as anno"), "(EXTRACT (YEAR FROM D)) AS ANNO");
    EXPECT_EQ(withoutAlias("(EXTRACT (YEAR FROM D)) AS ANNO"), "(EXTRACT (YEAR FROM D))");
    EXPECT_EQ(withoutAlias(" (CAST(X AS INTEGER) + 1)"), "(CAST(X AS INTEGER) + 1)");
}

TEST(CompositionRules, UnknownNamesAreRefused) {
    brivalo::testing::QueryArchive queryArchive;
    auto session = queryArchive.session();
    QueryDefinition definition("PNOTA", session->metadata());
    definition.RiempiTabIntTmp();
    definition.TabIntTmp().append("NONESISTE", mostra::Shown);
    EXPECT_THROW(QueryComposer(definition).composeAll(), CompositionError);

    QueryDefinition joined("PNOTA", session->metadata());
    joined.RiempiTabIntTmp();
    joined.TabIntTmp().append("CLIENTI\" XX; DROP TABLE PNOTA = A", mostra::LeftJoinHeader);
    joined.TabIntTmp().append("A.CODICE", mostra::JoinKey, "CODICECLIENTE");
    EXPECT_THROW(QueryComposer(joined).composeAll(), CompositionError);
}

} // namespace
