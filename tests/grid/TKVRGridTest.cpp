// The grid widget: rows on demand, title double clicks with Ctrl, F5 search with
// search-as-you-type and Escape, F6, the popup menu, Ctrl+End, layout saved at close.

#include "grid/TKVRGrid.h"
#include "GridArchive.h"
#include "GridWindow.h"
#include "grid/ArchiveQuery.h"
#include "grid/GridTexts.h"
#include "grid/LayoutStore.h"
#include "grid/TRKVRGridForm.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::grid;

namespace {

class TKVRGridTest : public brivalo::testing::GridWidgetTest {
protected:
    void SetUp() override {
        archive.createArchiveTable("CLIENTI");
        QList<QVariantList> rows;
        for (int i = 1; i <= kRows; ++i)
            rows << QVariantList{QString("C%1").arg(i, 5, 10, QChar('0')),
                                 i % 3 == 0 ? QString("ROSSI %1").arg(i) : QString("BIANCHI %1").arg(i),
                                 i % 2 ? "MILANO" : "ROMA"};
        archive.insert("CLIENTI", {"CODICE", "RAGSOC", "CITTA"}, rows);
    }

    void openGrid(bool searchAsYouType = true) {
        if (!searchAsYouType)
            archive.execute(
                {"INSERT INTO SETGRID (CODICEUTENTE, CODICEPROGETTO, ABILITATIMERRIC) VALUES (1, 105, 0)"});
        showGrid(QStringList{"SELECT * FROM CLIENTI"}, "CLIENTI", 1);
        grid->setObjectName("GridClienti");
        view->open();
    }

    QString cell(int row, const QString& field) const {
        return grid->model()->index(row, column(field)).data().toString();
    }

    // Runs `step` once the search dialog is up (it is modal: exec() returns when it closes).
    void whileSearching(const std::function<void(TRKVRGridForm&)>& step) {
        QTimer::singleShot(0, [&] {
            TRKVRGridForm* dialog = grid->searchDialog();
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F5);
    }

    static constexpr int kRows = 2500;
};

} // namespace

TEST_F(TKVRGridTest, ShowsTheFirstPageAndReadsToTheEndOnCtrlEnd) {
    openGrid();
    EXPECT_EQ(grid->model()->rowCount(), PagedResult::kDefaultPageSize);
    EXPECT_TRUE(grid->model()->canFetchMore({}));
    EXPECT_EQ(cell(0, "CODICE"), "C00001");
    grid->setCurrentIndex(grid->model()->index(0, column("RAGSOC")));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->model()->rowCount(), kRows);
    EXPECT_EQ(grid->currentIndex().row(), kRows - 1);
    EXPECT_EQ(cell(kRows - 1, "CODICE"), "C02500");
    EXPECT_EQ(query->currentRow(), kRows - 1);
    EXPECT_EQ(query->currentValue("CODICE").toString(), "C02500");
}

TEST_F(TKVRGridTest, TitleDoubleClicksSortAndCtrlAddsColumns) {
    openGrid();
    QHeaderView* header = grid->horizontalHeader();
    auto titleCentre = [&](const QString& field) {
        const int section = column(field);
        return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                      header->height() / 2);
    };
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, titleCentre("CITTA"));
    EXPECT_EQ(cell(0, "CITTA"), "MILANO");
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, titleCentre("CITTA"));
    EXPECT_EQ(cell(0, "CITTA"), "ROMA");
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, titleCentre("CODICE"));
    EXPECT_TRUE(query->executedSql().endsWith("ORDER BY CLIENTI.CITTA DESC,CLIENTI.CODICE"));
    EXPECT_EQ(cell(0, "CODICE"), "C00002");
    EXPECT_EQ(grid->model()
                  ->headerData(column("CODICE"), Qt::Horizontal, Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(243, 180, 180));
    EXPECT_EQ(grid->currentColumn(), column("CODICE"));
}

TEST_F(TKVRGridTest, F5SearchesAsTheUserTypesAndEscapeCancels) {
    openGrid();
    grid->setCurrentIndex(grid->model()->index(0, column("RAGSOC")));
    whileSearching([&](TRKVRGridForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Ricerca su RAGSOC");
        auto* edit = dialog.findChild<QLineEdit*>("EditRicerca");
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "rossi 1");
        EXPECT_TRUE(dialog.isSearchPending()); // waits for a second after the last key
        EXPECT_EQ(grid->model()->rowCount(), PagedResult::kDefaultPageSize);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSearchPending(), 3000);
        EXPECT_EQ(cell(0, "RAGSOC"), "ROSSI 1002"); // LIKE %: from ROSSI 1..., in order
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(grid->searchDialog(), nullptr);
    EXPECT_FALSE(grid->engine().searchClause());
    EXPECT_EQ(cell(0, "CODICE"), "C00001");
    EXPECT_EQ(grid->currentColumn(), column("RAGSOC"));
}

TEST_F(TKVRGridTest, WithoutSearchAsYouTypeEveryKeySearchesAndEnterKeepsTheResult) {
    openGrid(false);
    grid->setCurrentIndex(grid->model()->index(0, column("CODICE")));
    whileSearching([&](TRKVRGridForm& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("EditRicerca");
        QTest::keyClicks(edit, "C0249");
        EXPECT_FALSE(dialog.isSearchPending());
        EXPECT_EQ(cell(0, "CODICE"), "C02490");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(grid->model()->rowCount(), 11); // C0249, C02490..C02499 with ">="
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(grid->model()->rowCount(), PagedResult::kDefaultPageSize);
}

TEST_F(TKVRGridTest, PopupMenuHasTheItemsInOrderAndLaterOnesSaySo) {
    openGrid();
    QStringList captions;
    for (QAction* action : grid->popupMenu()->actions())
        captions << action->text();
    EXPECT_EQ(captions,
              QStringList({"Ricerca su campo Corrente", "Annulla ricerca", "Ricerca su chiave ", "Query",
                           "Dimezza larghezza colonna", "Personalizza Griglia", "Stampa"}));
    QList<QAction*> actions = grid->popupMenu()->actions();
    emit grid->popupMenu()->aboutToShow();
    EXPECT_FALSE(actions[2]->isVisible());
    EXPECT_TRUE(actions[6]->isVisible());
    EXPECT_TRUE(actions[6]->isEnabled());
    // "Personalizza Griglia" and "Stampa" open their dialogs; the query tool comes later.
    for (int item : {5, 6}) {
        QString opened;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            opened = dialog->objectName();
            dialog->close();
        });
        actions[item]->trigger();
        EXPECT_EQ(opened, item == 5 ? "TPKVRGridForm" : "TStKVRGridForm");
    }
    QTest::keyClick(grid, Qt::Key_F8);
    EXPECT_EQ(ui.texts(), QStringList({texts::kNotAvailableYet}));

    grid->setCurrentIndex(grid->model()->index(0, column("RAGSOC")));
    const int width = grid->columnWidth(column("RAGSOC"));
    QTest::keyClick(grid, Qt::Key_F9);
    EXPECT_EQ(grid->columnWidth(column("RAGSOC")), width / 2);
}

TEST_F(TKVRGridTest, LayoutIsSavedWhenTheWindowCloses) {
    openGrid();
    grid->horizontalHeader()->resizeSection(column("CITTA"), 222);
    grid->horizontalHeader()->moveSection(column("CITTA"), 0);
    EXPECT_EQ(grid->engine().columns().at(0).name, "CITTA");
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(0), 0); // the model follows the layout
    window->close();
    const std::vector<LayoutRow> rows = LayoutStore(archive.database()).read({105, 1, 1});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().nomeCampo, "CITTA");
    EXPECT_EQ(rows.front().larghezza, 222);
}
