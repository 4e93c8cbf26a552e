// The result of a run and what leaves the tool: conditions that try to write change
// nothing (every statement runs read-only), the text export and the table export compared
// with their golden references, and the .xlsx workbook read back by Python's zipfile.

#include "GoldenTest.h"
#include "QueryArchive.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "query_tool/DefinitionEditing.h"
#include "query_tool/ExportAction.h"
#include "query_tool/QueryExecution.h"
#include "query_tool/QueryResult.h"
#include "query_tool/TableExport.h"
#include "query_tool/TextExport.h"
#include "query_tool/ValueFormatting.h"
#include "query_tool/ViewCodes.h"
#include "query_tool/XlsxExport.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::query_tool;

namespace {

// Each test runs PNOTA through run() with a new session, definition and result, and checks either
// the result or the files exported from it.
class ResultAndExportTest : public ::testing::Test {
protected:
    // This suite has its own archive. The table export test adds TMPVENDITE to it, and later tests
    // in this suite see that table.
    static void SetUpTestSuite() { s_archive = new brivalo::testing::QueryArchive; }
    static void TearDownTestSuite() {
        delete s_archive;
        s_archive = nullptr;
    }

    /// PNOTA with the shown columns and a condition, run.
    void run(const QStringList& shown, const QString& column = {}, const QString& condition = {}) {
        // A new session on each call, so the objects of an earlier run are replaced.
        session = s_archive->session("PNOTA");
        definition = std::make_unique<QueryDefinition>("PNOTA", session->metadata());
        definition->RiempiTabIntTmp();
        FieldTable& t = definition->TabIntTmp();
        for (int i = 0; i < t.size(); ++i)
            t.at(i).Mostra = shown.contains(t.at(i).Nome) ? mostra::Shown : mostra::Hidden;
        if (!column.isEmpty()) {
            // ASSERT inside a void helper returns from run() only; the caller then goes on with
            // the earlier result.
            ASSERT_TRUE(editing::setCondition(*definition, t.indexOf(column), condition));
        }
        result = std::make_unique<QueryResult>(session->transaction());
        // failure stays empty when the server runs the query; otherwise it holds the message.
        failure = EseguiInterrogazione(*definition, *result);
        // One view code per result column, sized after the run sets the number of columns.
        codes.resize(result->columnCount());
    }

    int column(const QString& name) const {
        for (int c = 0; c < result->columnCount(); ++c)
            if (result->columnName(c) == name)
                return c;
        return -1;
    }

    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static brivalo::testing::QueryArchive* s_archive;
    std::unique_ptr<QuerySession> session;
    std::unique_ptr<QueryDefinition> definition;
    std::unique_ptr<QueryResult> result;
    std::optional<QString> failure;
    ViewCodes codes;
    ui::ScriptedUserInterface ui;
    ui::NoProgress progress;
    brivalo::testing::TempDir dir;
};

brivalo::testing::QueryArchive* ResultAndExportTest::s_archive = nullptr;

TEST_F(ResultAndExportTest, ConditionsThatTryToWriteChangeNothing) {
    // Each condition tries to write something: a second statement, the SVUOTA procedure that
    // empties ARTICOLI, an UPDATE in a subquery, a generator step, a closed parenthesis followed
    // by UNION and a comment, or an EXECUTE BLOCK.
    const char* attempts[] = {
        "(1=1; DELETE FROM PNOTA)",
        "(1=1) OR 1=(SELECT X FROM SVUOTA)",
        "(CODICEINTERNO IN (SELECT X FROM SVUOTA))",
        "(EXISTS (SELECT 1 FROM RDB$DATABASE WHERE 1=(UPDATE PNOTA SET IMPORTO=0)))",
        "(1=(SELECT GEN_ID(GEN_PROVA, 1) FROM RDB$DATABASE))",
        "(1=1)) UNION SELECT 1 FROM RDB$DATABASE; DELETE FROM ARTICOLI; --",
        "(1=1\r\n; EXECUTE BLOCK AS BEGIN DELETE FROM PNOTA; END)",
    };
    for (const char* attempt : attempts) {
        run({"CODICEINTERNO"}, "CAUSALE", attempt);
        // Either the server ran the condition as part of an open read, or it refused it with the
        // syntax message; both are accepted.
        if (!failure) { // the server ran it: only reading was possible
            ASSERT_TRUE(result->isOpen()) << attempt;
        } else {
            EXPECT_TRUE(failure->startsWith("Si prega di verificare la sintassi")) << attempt;
        }
        // The result uses the session's transaction, so it is dropped first. Then the definition
        // and the session are dropped before the counts are read.
        result.reset();
        definition.reset();
        session.reset();
        // The archive rows: 5 in PNOTA, 3 in ARTICOLI, and GEN_PROVA still at 0. GEN_ID with step
        // 0 reads the generator without moving it.
        EXPECT_EQ(s_archive->scalar("SELECT COUNT(*) FROM PNOTA"), "5") << attempt;
        EXPECT_EQ(s_archive->scalar("SELECT COUNT(*) FROM ARTICOLI"), "3") << attempt;
        EXPECT_EQ(s_archive->scalar("SELECT GEN_ID(GEN_PROVA, 0) FROM RDB$DATABASE"), "0") << attempt;
    }
}

TEST_F(ResultAndExportTest, AnInvalidConditionIsToldInItalian) {
    // ">>" fails to parse. The message starts with the Italian syntax hint and two CRs, then
    // carries the server's text.
    run({"CODICEINTERNO"}, "IMPORTO", "(IMPORTO >> 3)");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(
        failure->startsWith("Si prega di verificare la sintassi delle condizioni o dei collegamenti\r\r"));
    EXPECT_TRUE(failure->contains("Parola non riconosciuta")) << failure->toStdString();
    EXPECT_FALSE(result->isOpen());
}

TEST_F(ResultAndExportTest, CountSumAndOrderingSeeTheRowsTheGridShows) {
    // FV selects R1, R2 and R4.
    run({"CODICEINTERNO", "CAUSALE", "IMPORTO"}, "CAUSALE", "FV");
    ASSERT_FALSE(failure);
    EXPECT_EQ(result->count(), 3);
    // 1220.00 + 610.00 + 1234567.89 = 1236397.89, which groups with dots and a decimal comma to
    // give "1.236.397,89".
    EXPECT_EQ(groupedNumber(result->sum(column("IMPORTO")), 2), "1.236.397,89");
    // true orders both columns descending; the ORDER BY names them by 1-based position, which is
    // why each is column + 1.
    codes.applyOrdering({column("CAUSALE"), column("IMPORTO")}, true, {});
    result->setOrdering(codes.orderByLines());
    EXPECT_TRUE(result->sqlText().endsWith(QString("ORDER BY\n%1 DESCENDING, \n%2 DESCENDING")
                                               .arg(column("CAUSALE") + 1)
                                               .arg(column("IMPORTO") + 1)));
    // All three rows are FV, so IMPORTO decides the order, and R4's 1234567.89 comes first.
    EXPECT_EQ(result->value(0, column("CODICEINTERNO")).toString(), "R4");
}

TEST_F(ResultAndExportTest, TextExportsMatchTheirReferences) {
    run({"CODICEINTERNO", "DATAREGISTRAZIONE", "DESCRIZIONESUPPLEMENTARE", "IMPORTO"});
    ASSERT_FALSE(failure);
    codes.cycleGrouping(column("IMPORTO")); // IMPORTO with two decimals and thousands separators
    TextExportOptions fixedWidth;
    fixedWidth.separator = '|';
    fixedWidth.fixedWidth = true;
    TextExportOptions qualified;
    qualified.qualifiedHeader = true;
    const struct {
        const char* reference;
        TextExportOptions options;
    } cases[] = {
        {"query_tool/PNOTA.CSV", TextExportOptions()},
        {"query_tool/PNOTA-fixed.txt", fixedWidth},
        {"query_tool/PNOTA-qualified.txt", qualified},
    };
    for (const auto& c : cases) {
        // The file name is the part of the reference path after the folder, for example
        // "PNOTA.CSV".
        const QString name = QString(c.reference).section('/', 1);
        TextExport(*result, codes, c.options).write(dir.path(), name, progress);
        EXPECT_TRUE(golden::matchesGolden(read(dir.file(name)), c.reference));
    }
}

TEST_F(ResultAndExportTest, TableExportWritesItsTableAndRefusesUnsafeNames) {
    run({"CODICEINTERNO", "DATAREGISTRAZIONE", "IMPORTO"}, "CAUSALE", "FV");
    ASSERT_FALSE(failure);
    // A semicolon, a leading digit, a quote, and a 43-character name are each rejected.
    for (const char* bad :
         {"X; DROP TABLE PNOTA", "1ABC", "A\"B", "NOME_MOLTO_LUNGO_OLTRE_I_TRENTUNO_CARATTERI"})
        EXPECT_FALSE(TableExport::isValidTableName(bad)) << bad;

    // Given in lowercase; the queries below find the table as TMPVENDITE.
    TableExport(session->attachment(), *result, ui).run("tmpvendite");
    EXPECT_TRUE(ui.wasShown("Export su tabella in formato interbase terminato"));
    // The exported rows in order of CODICEINTERNO, one line each, with fields joined by '|'.
    const QString rows = brivalo::testing::HostFixture::queryText(
        s_archive->fixture().nativeArchivePath(),
        "SELECT LIST(CODICEINTERNO || '|' || DATAREGISTRAZIONE || '|' || IMPORTO, ASCII_CHAR(10)) FROM "
        "(SELECT * FROM TMPVENDITE ORDER BY CODICEINTERNO)");
    // Each column's name, type code and scale, read from the system tables in field position
    // order.
    const QString columns = brivalo::testing::HostFixture::queryText(
        s_archive->fixture().nativeArchivePath(),
        "SELECT LIST(TRIM(R.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || ' ' || COALESCE(F.RDB$FIELD_SCALE, "
        "0), "
        "ASCII_CHAR(10)) FROM (SELECT * FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TMPVENDITE' "
        "ORDER BY RDB$FIELD_POSITION) R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE");
    EXPECT_TRUE(golden::matchesGolden((columns + "\n" + rows + "\n").toUtf8(), "query_tool/TMPVENDITE.txt"));

    // Over an existing table: a name without TMP is refused, a TMP name asks first.
    TableExport(session->attachment(), *result, ui).run("PNOTA");
    EXPECT_TRUE(ui.texts().last().startsWith("La tabella esiste già: impossibile procedere."));
    // The confirmation is answered no, so the export returns false and TMPVENDITE keeps its three
    // rows.
    ui.queueConfirmation(false);
    EXPECT_FALSE(TableExport(session->attachment(), *result, ui).run("TMPVENDITE"));
    EXPECT_EQ(s_archive->scalar("SELECT COUNT(*) FROM TMPVENDITE"), "3");
}

TEST_F(ResultAndExportTest, XlsxWorkbookHoldsTheRowsAndNumbers) {
    run({"CODICEINTERNO", "DESCRIZIONESUPPLEMENTARE", "IMPORTO"});
    ASSERT_FALSE(failure);
    ExportAction action(session->attachment(), *result, codes, ui);
    action.setSheetName("PNOTA");
    ExportRequest request;
    request.folder = dir.path();
    request.fileName = "PNOTA.CSV";
    // The file name is given as PNOTA.CSV, but the check below expects PNOTA.xlsx.
    request.type = ExportType::ExcelX;
    ASSERT_TRUE(action.run(request, progress));
    EXPECT_TRUE(ui.wasShown("EXPORT SU FILE EXCEL TERMINATO !!!"));
    ASSERT_TRUE(QFile::exists(dir.file("PNOTA.xlsx")));

    // A reader that shares nothing with the writer: the sheet's XML through zipfile.
    const char* script = R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for row in sheet.find('m:sheetData', ns).findall('m:row', ns):
    cells = []
    for c in row.findall('m:c', ns):
        v = c.find('m:v', ns)
        if c.get('t') == 's':
            cells.append('s:' + shared[int(v.text)])
        elif c.get('t') == 'inlineStr':
            cells.append('s:' + ''.join(t.text or '' for t in c.iter('{%s}t' % ns['m'])))
        elif v is not None:
            cells.append('n:' + v.text)
        else:
            cells.append('-')
    print('|'.join(cells).replace('_x000D_', '\r').replace('\r', '\\r').replace('\n', '\\n'))
)PY";
    // The script prints one line per sheet row. Strings are tagged "s:", numbers "n:", and empty
    // cells "-". CR and LF are printed as escapes, so a multi-line cell stays on one output line.
    QProcess python;
    python.start("python3", {"-c", script, dir.file("PNOTA.xlsx")});
    // Waits at most 30 seconds; a non-zero exit prints Python's error output.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList rows =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // A header row plus the five PNOTA rows.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], "s:DESCRIZIONESUPPLEMENTARE|s:IMPORTO|s:CODICEINTERNO");
    EXPECT_EQ(rows[1], "s:VENDITA MERCI|n:1220|s:R1");
    // R4's 123456789 cents is stored as the number 1234567.89, and its CR-LF description is
    // printed as escapes.
    EXPECT_EQ(rows[4], "s:VENDITA\\r\\nA RATE|n:1234567.89|s:R4");
    EXPECT_EQ(rows[5], "s:NOTA CREDITO|n:-122|s:R5");

    // A name with a folder in it is refused before anything is written.
    request.fileName = "../fuori.xlsx";
    // A name with "../" is refused, and nothing is written.
    EXPECT_FALSE(action.run(request, progress));
    EXPECT_TRUE(ui.wasShown("Nome del file non valido: indicare solo il nome, senza cartelle né unità."));
}

} // namespace
