// The grid's dialogs: the layout dialog (titles, visibility and colours edited in place,
// "Aspetto Base" with its warning, deleting only the grid's layout), the search dialog's
// options kept between openings, the search over every column ("Generica"), pasted
// apostrophes, and the record filter of in-memory tables by the field's type, with date
// ranges that keep their last day.

#include "GridArchive.h"
#include "GridWindow.h"
#include "grid/ArchiveQuery.h"
#include "grid/GridSettings.h"
#include "grid/LayoutStore.h"
#include "grid/MemoryDataSet.h"
#include "grid/TAvKVRGrForm.h"
#include "grid/TKVRGrid.h"
#include "grid/TPKVRGridForm.h"
#include "grid/TRKVRGridForm.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::grid;

namespace {

// The expected counts come from this value: 30 rows give 10 multiples of 3, which are the ROSSI
// rows, and 9 codes C001 to C009.
constexpr int kRows = 30;

// Before each test, SetUp creates the CLIENTI archive table and fills it with kRows rows. The
// helpers open the grid and run a step inside the modal dialogs that grid actions open.
class GridDialogsTest : public brivalo::testing::GridWidgetTest {
protected:
    void SetUp() override {
        archive.createArchiveTable("CLIENTI");
        QList<QVariantList> rows;
        // Row i gets a code zero-padded to three digits (7 becomes "C007"), "ROSSI i" when i is a
        // multiple of 3 and "BIANCHI i" otherwise, and MILANO for odd i, ROMA for even i.
        for (int i = 1; i <= kRows; ++i)
            rows << QVariantList{QString("C%1").arg(i, 3, 10, QChar('0')),
                                 i % 3 == 0 ? QString("ROSSI %1").arg(i) : QString("BIANCHI %1").arg(i),
                                 i % 2 ? "MILANO" : "ROMA"};
        archive.insert("CLIENTI", {"CODICE", "RAGSOC", "CITTA"}, rows);
    }

    void openGrid() {
        showGrid(QStringList{"SELECT CODICE, RAGSOC, CITTA FROM CLIENTI"}, "CLIENTI", 1);
        // The SELECT is only set by showGrid, and view->open() runs it before any dialog is used.
        view->open();
    }

    QStringList values(const QString& field) {
        // Every row is fetched before rowCount is read, so the list covers the whole result of the
        // current search.
        query->fetchAll();
        QStringList out;
        for (int row = 0; row < query->rowCount(); ++row)
            out << static_cast<GridDataSet&>(*query).value(row, field).toString();
        return out;
    }

    /// Runs `step` in the modal window that the next call opens (then that call returns).
    template <typename Dialog> void inModal(const std::function<void(Dialog&)>& step) {
        // A zero-delay timer queues the step on the event loop, where it runs once the caller's
        // next call has opened the modal window. For this reason inModal must be called before the
        // call that opens the dialog.
        QTimer::singleShot(0, [step] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // An ASSERT inside this void lambda returns from the lambda only: the failure is
            // recorded, the step is skipped and the test goes on.
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
    }

    void customize(const std::function<void(TPKVRGridForm&)>& step) {
        inModal<TPKVRGridForm>(step);
        // Triggering the grid's named menu action opens the layout dialog modally, and the step
        // queued just before runs inside it.
        grid->findChild<QAction*>("MenuPersonalizzaGriglia")->trigger();
    }

    void search(const std::function<void(TRKVRGridForm&)>& step, const QString& field = "RAGSOC") {
        // The search dialog works on the current column, so the field's cell in row 0 is made
        // current first; this is also why the dialog's title later reads "Ricerca su RAGSOC".
        grid->setCurrentIndex(grid->model()->index(0, column(field)));
        inModal<TRKVRGridForm>(step);
        grid->searchCurrentColumn();
    }

    // Returns the list row whose NomeCampo cell holds the field, or -1 when no row does, so the
    // tests don't depend on the row order of the dialog.
    static int rowOf(TPKVRGridForm& dialog, const QString& field) {
        for (int r = 0; r < dialog.list()->rowCount(); ++r)
            if (dialog.list()->item(r, TPKVRGridForm::NomeCampo)->text() == field)
                return r;
        return -1;
    }

    // The key {105, 1, 1} is the same project, situation and user that the STOPOS1 rows in the
    // tests below use.
    std::vector<LayoutRow> storedLayout() { return LayoutStore(archive.database()).read({105, 1, 1}); }
};

} // namespace

TEST_F(GridDialogsTest, TheLayoutDialogEditsTitlesVisibilityAndColoursOfTheStoredLayout) {
    openGrid();
    customize([&](TPKVRGridForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Personalizzazione Griglia");
        EXPECT_EQ(dialog.size(), QSize(697, 416));
        QTableWidget* list = dialog.list();
        ASSERT_EQ(list->rowCount(), 3);
        // Field names are shown but cannot be edited; only titles, visibility and colours change.
        EXPECT_FALSE(list->item(0, TPKVRGridForm::NomeCampo)->flags().testFlag(Qt::ItemIsEditable));
        list->item(rowOf(dialog, "CITTA"), TPKVRGridForm::Visibile)->setText("0");
        list->item(rowOf(dialog, "RAGSOC"), TPKVRGridForm::NomeColonna)->setText("Ragione sociale");
        // Text other than 1 or 0 is not kept: "sì" is read back as "1".
        list->item(rowOf(dialog, "CODICE"), TPKVRGridForm::Visibile)->setText("sì"); // only 1 or 0
        EXPECT_EQ(list->item(rowOf(dialog, "CODICE"), TPKVRGridForm::Visibile)->text(), "1");
        // The colour is stored in its Windows form and read back by the engine as the same QColor
        // after closing.
        dialog.editor().setColour(rowOf(dialog, "CODICE"), colourToWindows(QColor(200, 220, 240)));
        // Rows are never added here.
        list->setCurrentCell(list->rowCount() - 1, TPKVRGridForm::NomeColonna);
        // Both keys are tried from the last row because either could append one; the count has to
        // stay 3.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Insert);
        EXPECT_EQ(list->rowCount(), 3);
        dialog.findChild<QPushButton*>("ButtonChiudi")->click();
    });
    // Once closed, the grid holds no pointer to the dialog.
    EXPECT_EQ(grid->layoutDialog(), nullptr);
    EXPECT_TRUE(grid->isColumnHidden(column("CITTA")));
    EXPECT_EQ(grid->model()->headerData(column("RAGSOC"), Qt::Horizontal).toString(), "Ragione sociale");
    EXPECT_EQ(grid->engine().columnColour(column("CODICE")), QColor(200, 220, 240));
    // There is one stored row for each of the three fields, so closing saved the edits.
    EXPECT_EQ(storedLayout().size(), 3u);

    customize([&](TPKVRGridForm& dialog) {
        dialog.list()->setCurrentCell(rowOf(dialog, "CODICE"), TPKVRGridForm::NomeColonna);
        // The default-colour button clears the colour of the current row, CODICE, and the engine
        // then reports an invalid colour for it.
        dialog.findChild<QPushButton*>("ButtonColoreDefault")->click();
        dialog.close(); // closing the window keeps the edits as "Ch&iudi" does
    });
    EXPECT_FALSE(grid->engine().columnColour(column("CODICE")).isValid());
    // No message was shown in either dialog; on failure the texts of the user interface are
    // printed.
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(GridDialogsTest, AspettoBaseAsksFirstThenDeletesOnlyTheGridsLayout) {
    openGrid();
    // The window whose code equals the grid's situation keeps its own position in the same row.
    archive.execute(
        {"INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY, DIMX, DIMY) "
         "VALUES (105, 1, 1, 40, 50, 640, 480)"});
    customize([&](TPKVRGridForm& dialog) {
        dialog.list()->item(rowOf(dialog, "CITTA"), TPKVRGridForm::Visibile)->setText("0");
        dialog.findChild<QPushButton*>("ButtonChiudi")->click();
    });
    ASSERT_TRUE(grid->isColumnHidden(column("CITTA")));
    // A sort on RAGSOC is added here so the test can check that Aspetto Base clears it.
    grid->engine().titleDoubleClicked(column("RAGSOC"), false);

    // With false, the warning is cancelled, so CITTA stays hidden ("0"); with true, the layout is
    // reset and CITTA shows ("1"). The title "Non salvato" typed in the first pass is gone after
    // the reset, which leaves "RAGSOC".
    for (const bool ok : {false, true}) {
        customize([&](TPKVRGridForm& dialog) {
            dialog.list()->item(rowOf(dialog, "RAGSOC"), TPKVRGridForm::NomeColonna)->setText("Non salvato");
            // The warning's step is queued before the button click, because the click opens the
            // warning modally and only returns once it closes.
            inModal<TAvKVRGrForm>([ok](TAvKVRGrForm& warning) {
                EXPECT_EQ(warning.windowTitle(), "Avviso");
                EXPECT_EQ(warning.findChild<QLabel*>("LabelAvviso")->text(), TAvKVRGrForm::kText);
                warning.findChild<QPushButton*>(ok ? "ButtonOK" : "ButtonCancel")->click();
            });
            dialog.findChild<QPushButton*>("ButtonAspettoBase")->click();
            const int city = rowOf(dialog, "CITTA");
            EXPECT_EQ(dialog.list()->item(city, TPKVRGridForm::Visibile)->text(), ok ? "1" : "0") << ok;
            dialog.findChild<QPushButton*>("ButtonChiudi")->click();
        });
    }
    EXPECT_FALSE(grid->isColumnHidden(column("CITTA")));
    EXPECT_EQ(grid->model()->headerData(column("RAGSOC"), Qt::Horizontal).toString(), "RAGSOC");
    EXPECT_TRUE(grid->engine().sort().isEmpty());
    // After the reset, every stored row is visible and has no sort order.
    for (const LayoutRow& row : storedLayout()) {
        EXPECT_EQ(row.visibile, 1) << row.nomeCampo.toStdString();
        EXPECT_FALSE(row.ordinamento.has_value()) << row.nomeCampo.toStdString();
    }
    // The STOPOS1 row with the same key still holds DIMX 640, so Aspetto Base leaves the window's
    // position in place.
    EXPECT_EQ(archive.scalar("SELECT DIMX FROM STOPOS1 WHERE CODICEPROGETTO=105 AND CODICESITUAZIONE=1 AND "
                             "CODICEUTENTE=1"),
              "640");
}

TEST_F(GridDialogsTest, TheSearchDialogOpensWhereItWasWithTheOptionsChosenLastTime) {
    openGrid();
    // The row stores a size but no position, so the first opening has no saved place to use.
    archive.execute({"INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, DIMX, DIMY) "
                     "VALUES (105, 1, 1, 640, 480)"});
    // The first opening shows the default options; these are changed, the dialog is moved, and the
    // dialog is cancelled.
    search([](TRKVRGridForm& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioTipoRicerca0")->isChecked());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("CheckUpper")->isChecked());
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioTipoOrdinamento1")->isChecked());
        dialog.findChild<QRadioButton*>("RadioTipoRicerca2")->setChecked(true);
        dialog.findChild<QCheckBox*>("CheckUpper")->setChecked(false);
        dialog.findChild<QRadioButton*>("RadioTipoOrdinamento2")->setChecked(true);
        dialog.move(123, 77);
        // Cancelling still stores the chosen options, as the stored values below show.
        dialog.cancel();
    });
    const QString key = " FROM STOPOS1 WHERE CODICEPROGETTO=105 AND CODICESITUAZIONE=1 AND CODICEUTENTE=1";
    // The options are kept; the position is not, on the offscreen platform.
    const struct {
        const char* column;
        const char* value;
    } stored[] = {{"POSX", ""},   {"POSY", ""},    {"INFO3", "2"}, {"INFO4", "0"},
                  {"INFO1", "2"}, {"DIMX", "640"}, {"DIMY", "480"}};
    for (const auto& s : stored)
        EXPECT_EQ(archive.scalar(QString("SELECT ") + s.column + key), s.value) << s.column;

    // A position saved on a desktop is used where the user can reach the title bar, else
    // the dialog is centred.
    const struct {
        int x, y;
        bool centred;
    } positions[] = {{123, 77, false}, {123, -20, true}, {5000, 77, true}};
    for (const auto& p : positions) {
        archive.execute({QString("UPDATE STOPOS1 SET POSX=%1, POSY=%2 WHERE CODICEPROGETTO=105 AND "
                                 "CODICESITUAZIONE=1 AND CODICEUTENTE=1")
                             .arg(p.x)
                             .arg(p.y)});
        search([&](TRKVRGridForm& dialog) {
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            // A centred dialog has its centre on the centre of the available geometry, so its
            // position is that centre minus rect().center().
            EXPECT_EQ(dialog.pos(), p.centred ? centre - dialog.rect().center() : QPoint(p.x, p.y))
                << p.x << "," << p.y;
            // The options chosen at the first opening are restored at every opening.
            EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioTipoRicerca2")->isChecked());
            EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckUpper")->isChecked());
            EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioTipoOrdinamento2")->isChecked());
            dialog.cancel();
        });
    }
}

TEST_F(GridDialogsTest, GenericaSearchesEveryColumnInQueryModeOnly) {
    openGrid();
    search([&](TRKVRGridForm& dialog) {
        auto* generic = dialog.findChild<QCheckBox*>("CheckGenerica");
        auto* run = dialog.findChild<QPushButton*>("ButtonEsegui");
        ASSERT_TRUE(generic->isEnabled());
        // Esegui becomes enabled only once Generica is checked.
        EXPECT_FALSE(run->isEnabled());
        generic->setChecked(true);
        // The title changes to the all-fields search, and the search-type and upper controls are
        // disabled because that search does not use them.
        EXPECT_EQ(dialog.windowTitle(), "Ricerca su TUTTI i campi");
        EXPECT_TRUE(run->isEnabled());
        EXPECT_FALSE(dialog.findChild<QGroupBox*>("RadioTipoRicerca")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckUpper")->isEnabled());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("EditRicerca"), "rossi");
        // In Generica mode typing does not filter; only Esegui runs the search, so all 30 rows
        // remain.
        EXPECT_EQ(values("RAGSOC").size(), kRows) << "typing alone does not search every column";
        run->click();
        for (const QString& name : values("RAGSOC"))
            EXPECT_TRUE(name.startsWith("ROSSI")) << name.toStdString();
        // The 10 matches are i = 3, 6, …, 30, and the lower-case "rossi" finds upper-case names.
        EXPECT_EQ(values("RAGSOC").size(), kRows / 3);
        dialog.findChild<QLineEdit*>("EditRicerca")->setText("c00");
        run->click();
        // "c00" matches only C001 to C009 in CODICE, so the search covers columns beyond RAGSOC.
        EXPECT_EQ(values("CODICE").size(), 9) << "the code column too";
        generic->setChecked(false);
        EXPECT_EQ(dialog.windowTitle(), "Ricerca su RAGSOC");
        EXPECT_TRUE(dialog.findChild<QGroupBox*>("RadioTipoRicerca")->isEnabled());
        generic->setChecked(true);
        dialog.confirm(); // Enter: the search over every column, and the dialog closes
    });
    // After Enter, the engine keeps no single-column search clause, yet the 9-row result stays.
    EXPECT_FALSE(grid->engine().searchClause());
    EXPECT_EQ(values("CODICE").size(), 9);

    // An in-memory table is not an archive query, so its search dialog has Generica disabled.
    memtable::MemTable table({{"CODICE", memtable::FieldType::String, 10}});
    table.append({"A"});
    MemoryDataSet memory(table);
    TKVRGrid memoryGrid(window);
    memoryGrid.setUserInterface(ui);
    memoryGrid.engine().setDatabaseImpostazioni(&archive.database());
    memoryGrid.setSorgenteDati(&memory);
    memory.open();
    // The step is queued before searchCurrentColumn opens the dialog.
    inModal<TRKVRGridForm>([](TRKVRGridForm& dialog) {
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckGenerica")->isEnabled());
        dialog.cancel();
    });
    memoryGrid.searchCurrentColumn();
}

TEST_F(GridDialogsTest, PastedApostrophesBecomeAcuteAccentsLikeTypedOnes) {
    openGrid();
    search([](TRKVRGridForm& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("EditRicerca");
        QApplication::clipboard()->setText("O'BRIEN");
        edit->paste();
        // A pasted apostrophe turns into an acute accent, just like the typed one checked next.
        EXPECT_EQ(edit->text(), "O´BRIEN");
        QTest::keyClicks(edit, "'S");
        EXPECT_EQ(edit->text(), "O´BRIEN´S");
        dialog.cancel();
    });
}

TEST_F(GridDialogsTest, InMemoryFiltersCompareByTheFieldsType) {
    memtable::MemTable table({{"CODICE", memtable::FieldType::String, 10},
                              {"IMPORTO", memtable::FieldType::Decimal, 2},
                              {"QUANTITA", memtable::FieldType::Integer, 0},
                              {"DATA", memtable::FieldType::Date, 0},
                              {"MOMENTO", memtable::FieldType::DateTime, 0}});
    // IMPORTO holds text with a decimal comma, such as "100,50", and the dates and date-times sit
    // around the edges of February 2024.
    table.append({"A", "9", 9, QDate(2024, 1, 31), QDateTime(QDate(2024, 2, 29), QTime(23, 59))});
    table.append({"B", "10", 10, QDate(2024, 2, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
    table.append({"C", "100,50", 100, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 1), QTime(8, 0))});
    table.append({"D", "9,99", 2, QDate(2024, 3, 1), QDateTime(QDate(2024, 1, 31), QTime(12, 0))});
    MemoryDataSet memory(table);
    GridEngine engine(ui);
    engine.setDatabaseImpostazioni(&archive.database());
    engine.setSorgenteDati(&memory);
    memory.open();

    const struct {
        const char* name;
        const char* field;
        QString text;
        QDate from;
        QDate to;
        QStringList codes;
    } cases[] = {
        {"decimal >= 10 is not passed by 9", "IMPORTO", "10", {}, {}, {"B", "C"}},
        {"decimal with a comma", "IMPORTO", "9,99", {}, {}, {"B", "C", "D"}},
        {"integer >= 10", "QUANTITA", "10", {}, {}, {"B", "C"}},
        {"not a number compares as text", "QUANTITA", "9x", {}, {}, {}},
        {"text keeps comparing as text", "CODICE", "B", {}, {}, {"B", "C", "D"}},
        {"dates from a day", "DATA", "", QDate(2024, 2, 1), {}, {"B", "C", "D"}},
        {"dates in February", "DATA", "", QDate(2024, 2, 1), QDate(2024, 2, 29), {"B", "C"}},
        {"date-times keep the last day", "MOMENTO", "", QDate(2024, 2, 1), QDate(2024, 2, 29), {"A", "C"}},
    };
    for (const auto& c : cases) {
        // Each case starts from the full table, because endSearch closes the previous search.
        // Tracing the cases: the decimal test ">= 10" rejects 9 and 9.99 and keeps 10 and 100.50,
        // which gives B and C; as text, "9" would pass. For "9x", the values compared as text
        // ("9", "10", "100", "2") are all below it, so no row passes. For the date-time range, A
        // at 29 Feb 23:59 passes while B at 1 Mar 00:00 does not.
        ASSERT_TRUE(engine.beginSearch(engine.columns().indexOfField(c.field))) << c.name;
        SearchRequest request =
            brivalo::testing::makeRequest(c.text, SearchKind::GreaterOrEqual, true, SearchOrdering::None);
        request.from = c.from;
        request.to = c.to;
        engine.search(request);
        QStringList codes;
        for (int row = 0; row < memory.rowCount(); ++row)
            codes << static_cast<GridDataSet&>(memory).value(row, "CODICE").toString();
        // The codes are sorted so the comparison does not depend on the order of the rows.
        codes.sort();
        EXPECT_EQ(codes, c.codes) << c.name;
        engine.endSearch(true);
    }
}

TEST_F(GridDialogsTest, ADateTimeRangeInTheArchiveKeepsTheRowsOfItsLastDay) {
    // The timestamps straddle both ends of February 2024, and two of them fall exactly on
    // midnight.
    archive.execute({"CREATE TABLE EVENTI (ID INTEGER NOT NULL PRIMARY KEY, MOMENTO TIMESTAMP)",
                     "INSERT INTO EVENTI VALUES (1, '2024-01-31 23:00:00')",
                     "INSERT INTO EVENTI VALUES (2, '2024-02-01 00:00:00')",
                     "INSERT INTO EVENTI VALUES (3, '2024-02-29 18:30:00')",
                     "INSERT INTO EVENTI VALUES (4, '2024-03-01 00:00:00')"});
    ArchiveQuery events(archive.windowTransaction());
    GridEngine engine(ui);
    engine.setTabellaPiccola(true);
    engine.setNomeTabella("EVENTI");
    engine.setSorgenteDati(&events);
    events.setSql({"SELECT * FROM EVENTI"});
    engine.setSQLIniziale(events.sql());
    events.open();
    ASSERT_TRUE(engine.beginSearch(engine.columns().indexOfField("MOMENTO")));
    // The request has no text, only a date range, and Ascending ordering returns the ids in
    // timestamp order. Id 2 at 1 Feb 00:00 and id 3 at 29 Feb 18:30 pass, while id 4 at 1 Mar
    // 00:00 is excluded, so the range covers all of 29 Feb.
    SearchRequest request;
    request.from = QDate(2024, 2, 1);
    request.to = QDate(2024, 2, 29);
    request.ordering = SearchOrdering::Ascending;
    engine.search(request);
    // Every row is fetched before counting, so rows not yet read are not missed.
    events.fetchAll();
    QStringList ids;
    for (int row = 0; row < events.rowCount(); ++row)
        ids << static_cast<GridDataSet&>(events).value(row, "ID").toString();
    EXPECT_EQ(ids, QStringList({"2", "3"}));
    // The search ran without showing any message to the user.
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}
