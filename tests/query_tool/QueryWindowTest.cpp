// The query tool's window and chart window on the offscreen platform: the definition view
// of a fresh window, a run and the result view with its keys, the lock refusing the
// structure's buttons, the chart dialog's checks and its table, and every chart type drawn
// and saved as a PNG that has content.

#include "QueryArchive.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "query_tool/ChartDrawing.h"
#include "query_tool/QueryLock.h"
#include "query_tool/QueryToolModels.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/TGraficoForm.h"
#include "query_tool/TIBLQueryForm.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::query_tool;

namespace {

// Each test gets a fresh request, session and form, all over one archive that is shared by the
// whole suite.
class QueryWindowTest : public ::testing::Test {
protected:
    // Built once for the suite, because building it runs DDL and inserts; these tests only read
    // it.
    static void SetUpTestSuite() { s_archive = new brivalo::testing::QueryArchive; }
    static void TearDownTestSuite() {
        delete s_archive;
        s_archive = nullptr;
    }
    void open(const QString& table) {
        request = s_archive->request(table);
        session = std::make_unique<QuerySession>(request);
        // form is declared after session and ui, so it is destroyed before both of the objects it
        // is built from.
        form = std::make_unique<TIBLQueryForm>(*session, request, ui);
        form->show();
    }
    // Index of a field in the definition's working table; it is also passed to setCurrentRow to
    // pick that field in the grid.
    int row(const QString& nome) const { return form->definition().TabIntTmp().indexOf(nome); }
    // Linear search of the result's column names; returns -1 when the column is not part of the
    // result.
    int column(const QString& name) const {
        for (int c = 0; c < form->result().columnCount(); ++c)
            if (form->result().columnName(c) == name)
                return c;
        return -1;
    }

    static brivalo::testing::QueryArchive* s_archive;
    QueryToolRequest request;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<QuerySession> session;
    std::unique_ptr<TIBLQueryForm> form;
    brivalo::testing::TempDir dir;
};

brivalo::testing::QueryArchive* QueryWindowTest::s_archive = nullptr;

TEST_F(QueryWindowTest, AFreshWindowShowsEveryColumnAndRunsIntoTheResultView) {
    open("ARTICOLI");
    EXPECT_EQ(form->windowTitle(), "Query - Ditta: DITTA PROVA");
    // ARTICOLI has five columns, so the grid has five rows; row 3 is CONSUMO, the fourth column in
    // the CREATE TABLE.
    EXPECT_EQ(form->fieldGrid()->model()->rowCount(), 5);
    EXPECT_EQ(form->fieldGrid()->model()->index(3, FieldTableModel::ColumnNome).data().toString(), "CONSUMO");

    form->setCurrentRow(row("NOTE"));
    // F3 hides NOTE, so the run below returns 5 - 1 = 4 columns.
    form->definitionKey(Qt::Key_F3); // hidden
    form->setCurrentRow(row("CODICE"));
    form->definitionKey(Qt::Key_F4); // "(" and the cell opens
    EXPECT_EQ(form->definition().TabIntTmp().at(row("CODICE")).Condizione, "(");
    // The "(" that F4 put in is removed so that the query runs with no condition and returns all
    // three ARTICOLI rows.
    form->definition().TabIntTmp().at(row("CODICE")).Condizione.clear();
    form->EseguiQuery();
    // On failure, prints the interface's messages to show why the result view did not open.
    ASSERT_TRUE(form->resultShown()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(form->result().columnCount(), 4);
    EXPECT_EQ(form->resultGrid()->model()->rowCount(), 3);

    // F5 on CONSUMO: two decimals with thousands separators, a zero empty.
    form->resultGrid()->setCurrentIndex(form->resultGrid()->model()->index(0, column("CONSUMO")));
    // F5 formats CONSUMO: A1's 150 cents shows as "1,50" and A3's 0 shows as an empty cell.
    form->resultKey(Qt::Key_F5);
    const auto consumo = [&](int r) {
        return form->resultGrid()->model()->index(r, column("CONSUMO")).data().toString().trimmed();
    };
    EXPECT_EQ(consumo(0), "1,50");
    EXPECT_EQ(consumo(2), "");
    // F3 hides the current result column and F4 shows it again.
    form->resultKey(Qt::Key_F3);
    EXPECT_TRUE(form->resultGrid()->isColumnHidden(column("CONSUMO")));
    form->resultKey(Qt::Key_F4);
    EXPECT_FALSE(form->resultGrid()->isColumnHidden(column("CONSUMO")));
    // F7 opens the one-record view. It lists one row per result column (4 here) and hides the sum
    // button. The second F7 below is pressed before the count is taken.
    form->resultKey(Qt::Key_F7);
    EXPECT_TRUE(form->oneRecordShown());
    EXPECT_EQ(form->findChild<QTableWidget*>("GridUnRecord")->rowCount(), 4);
    EXPECT_FALSE(form->findChild<QPushButton*>("ButtonSomma")->isVisible());
    form->resultKey(Qt::Key_F7);

    form->NumeroRecord();
    // Three rows, one for each ARTICOLI row inserted by the archive.
    EXPECT_EQ(ui.texts().last(), "Numero record presenti: 3");
    form->RitornaQuery();
    EXPECT_FALSE(form->resultShown());
}

// ">>" is not valid SQL, so the server rejects the run and the form stays on the definition view.
TEST_F(QueryWindowTest, AConditionTheServerRefusesKeepsTheDefinitionView) {
    open("PNOTA");
    form->definition().TabIntTmp().at(row("IMPORTO")).Condizione = "(IMPORTO >> 1)";
    form->EseguiQuery();
    EXPECT_FALSE(form->resultShown());
    EXPECT_TRUE(ui.texts().last().startsWith(texts::kCheckSyntax));
}

TEST_F(QueryWindowTest, TheLockRefusesTheStructureButKeepsConditionsEditable) {
    open("PNOTA");
    QueryLock lock(form->definition());
    // An empty string means the lock was applied.
    ASSERT_EQ(lock.apply(true, false), QString());
    form->setCurrentRow(row("CAUSALE"));
    // F3 would hide CAUSALE, but under the lock it stays Shown.
    form->definitionKey(Qt::Key_F3);
    EXPECT_EQ(form->definition().TabIntTmp().at(row("CAUSALE")).Mostra, mostra::Shown);
    // Each structure action is called through a member pointer, and each one must end on the
    // locked message.
    for (auto action : {&TIBLQueryForm::AggiungiTabella, &TIBLQueryForm::EliminaTabella}) {
        (form.get()->*action)();
        EXPECT_EQ(ui.texts().last(), texts::kLocked);
    }
    form->SelezionaTutto(false);
    EXPECT_EQ(ui.texts().last(), texts::kLocked);
    // Conditions stay editable: the grid's model still accepts a new condition for CAUSALE.
    EXPECT_TRUE(form->fieldGrid()->model()->setData(
        form->fieldGrid()->model()->index(row("CAUSALE"), FieldTableModel::ColumnCondizione), "FV"));
}

TEST_F(QueryWindowTest, TheChartDialogChecksItsChoicesAndDrawsFromItsOwnTable) {
    open("PNOTA");
    form->EseguiQuery();
    ASSERT_TRUE(form->resultShown());
    // The chart dialog takes the run's result and a folder next to the archive.
    TGraficoForm chart(form->result(), request.company, request.binDir,
                       QFileInfo(s_archive->fixture().nativeArchivePath()).absolutePath(), ui);
    chart.findChild<QPushButton*>("ButtonVisualizza")->click();
    // With no column chosen yet, the dialog refuses to draw.
    EXPECT_EQ(ui.texts().last(), texts::kChartDataMissing);
    auto* x = chart.findChild<QComboBox*>("EditDescrizione1");
    x->setCurrentIndex(x->findText("CODICEINTERNO"));
    // setCurrentIndex does not emit activated, a signal Qt sends only for user choices, so it is
    // emitted here by hand for the dialog to take the column.
    emit x->activated(x->currentIndex());
    auto* y = chart.findChild<QComboBox*>("EditValore");
    y->setCurrentIndex(y->findText("IMPORTO"));
    emit y->activated(y->currentIndex());
    chart.findChild<QPushButton*>("ButtonVisualizza")->click();
    // The columns are now chosen, but no chart type is picked yet.
    EXPECT_EQ(ui.texts().last(), texts::kChartTypeMissing);

    chart.findChild<QRadioButton*>("RadioGroup13")->setChecked(true); // "A barre"
    chart.findChild<QRadioButton*>("RadioGroup41")->setChecked(true); // "Originale"
    bool saved = false;
    // The single-shot timer can only fire inside an event loop. The click below runs one while the
    // chart window is open, so the lambda saves the PNG and accepts the window, which lets the
    // click return.
    QTimer::singleShot(0, [&] {
        if (TGraficoWindow* window = chart.chartWindow()) {
            saved = window->savePng(dir.file("barre.png"));
            window->accept();
        }
    });
    chart.findChild<QPushButton*>("ButtonVisualizza")->click();
    EXPECT_TRUE(saved);
    EXPECT_EQ(chart.chartTable().fileName(), "GRAFTMP.DB");
    EXPECT_TRUE(chart.chartTable().folder().endsWith("\\QUERY\\RISPTMP\\GRAFTMP\\"));
    const auto points = chart.chartTable().read();
    // Five points, one for each PNOTA row, because no condition was set.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].label, "01.R1");
    EXPECT_EQ(points[0].series, "IMPORTO");
}

/// Share of the image's pixels that are not white.
double inkOf(const QImage& image) {
    // Samples every second pixel in each direction. A 1100x700 image gives 550 x 350 = 192500
    // samples, so a threshold of 0.02 needs more than 3850 of them to be non-white.
    qint64 ink = 0;
    for (int yy = 0; yy < image.height(); yy += 2)
        for (int xx = 0; xx < image.width(); xx += 2)
            ink += image.pixelColor(xx, yy) != QColor(Qt::white) ? 1 : 0;
    return double(ink) / (double(image.width() / 2) * double(image.height() / 2));
}

TEST(ChartDrawing, EveryTemplateDrawsAndSavesAPngWithContent) {
    brivalo::testing::TempDir dir;
    ui::ScriptedUserInterface ui;
    const std::vector<ChartPoint> points = {{"NORD", "VENDITE", 120},  {"SUD", "VENDITE", 80},
                                            {"CENTRO", "VENDITE", 60}, {"NORD", "ACQUISTI", 40},
                                            {"SUD", "ACQUISTI", 90},   {"CENTRO", "ACQUISTI", 30}};
    // Tries every item of both groups in both orientations; orientation is part of the file name
    // so that each PNG gets its own file.
    for (ChartGroup group : {ChartGroup::XY, ChartGroup::XYZ})
        for (int item = 0; item < chartItems(group).size(); ++item)
            for (ChartOrientation orientation : {ChartOrientation::Horizontal, ChartOrientation::Vertical}) {
                const auto configuration = chartConfiguration(group, item, orientation);
                ASSERT_TRUE(configuration);
                const QString name = QString("%1-%2").arg(configuration->templateFile).arg(int(orientation));
                std::vector<ChartPoint> shown = points;
                // XY charts get the first three points, which all belong to the VENDITE series;
                // XYZ charts get both series.
                if (group == ChartGroup::XY)
                    shown.resize(3);
                TGraficoWindow window(drawChart(*configuration, shown, chartCaptions("", "Zona", "Euro", "")),
                                      ui);
                // An empty title becomes "Senza titolo " with its trailing space.
                EXPECT_EQ(window.chart()->title(), "Senza titolo ");
                EXPECT_FALSE(window.chart()->series().isEmpty()) << name.toStdString();
                ASSERT_TRUE(window.savePng(dir.file(name + ".png"))) << name.toStdString();
                const QImage image(dir.file(name + ".png"));
                EXPECT_EQ(image.size(), QSize(1100, 700)) << name.toStdString();
                EXPECT_GT(inkOf(image), 0.02) << name.toStdString();
            }
}

TEST(ChartDrawing, CaptionsFollowTheTemplatesFormulas) {
    // Each axis caption is the text with its "Asse X: ", "Asse Y: " or "Asse Z: " prefix.
    const ChartCaptions filled = chartCaptions("Vendite", "Zona", "Euro", "Anni");
    EXPECT_EQ(filled.title, "Vendite");
    EXPECT_EQ(filled.x, "Asse X: Zona");
    EXPECT_EQ(filled.y, "Asse Y: Euro");
    EXPECT_EQ(filled.z, "Asse Z: Anni");
    const ChartCaptions empty = chartCaptions("", "", "", "");
    EXPECT_EQ(empty.title, "Senza titolo ");
    // An empty axis name gives an empty caption, not the bare prefix.
    EXPECT_EQ(empty.x, "");
}

} // namespace
