// The five browse windows on the offscreen platform: controls, caption, grid over the
// whole table ordered by its key, layout and position saved at close under their own
// codes, and the customer and supplier windows in return mode.

#include "archive/CompanyArchiveBuilder.h"
#include "archive_forms/ArchiveBrowseForms.h"
#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive_forms;
using brivalo::testing::HostFixture;

namespace {

// Pairs a browse spec with a factory for its form; the factory returns a raw pointer that the test
// takes over with unique_ptr.
struct FamilyCase {
    const BrowseSpec* spec;
    std::function<ArchiveBrowseForm*(environment::TTabXForm&)> create;
};

// gtest uses this to print a parameter in failure output, so a case shows as its class name
// instead of raw bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << c.spec->className;
}

// Each test gets a host fixture whose native archive holds the acquired tables with three rows
// each, and an environment connected to that archive as the test user.
class ArchiveFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Acquired tables only, keyed and without secondary indexes.
        archive::CompanyArchiveOptions tables;
        tables.hostTables = false;
        tables.indexes = false;
        tables.primaryKeys = true;
        QStringList ddl = archive::CompanyArchiveBuilder(tables).statements();
        // Rows go in counting down from 3, so a grid showing C1 first proves it sorts by key; the
        // return-mode test relies on row 1 being C2.
        for (int i = 3; i >= 1; --i) {
            const QString n = QString::number(i);
            // '0000000000' + n makes an 11-character PI such as "00000000002" for C2, the value
            // chooseVatNumber is expected to return.
            ddl << "INSERT INTO CLIENTI (CODICE, RAGSOC, PI) VALUES ('C" + n + "', 'CLIENTE " + n +
                       "', '0000000000" + n + "')"
                << "INSERT INTO FORNITO (CODICE, RAGSOC, PI) VALUES ('F" + n + "', 'FORNITORE " + n +
                       "', '1111111111" + n + "')"
                << "INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO) VALUES ('2024-01-0" +
                       n + "', '" + n + "', 'R" + n + "')"
                << "INSERT INTO PCONTI (CODICE, DESCRIZIONE) VALUES ('P" + n + "', 'CONTO " + n + "')"
                << "INSERT INTO CAUSALI (CODICE, DESCRIZIONE) VALUES ('K" + n + "', 'CAUSALE " + n + "')";
        }
        // The tables and rows exist before the environment connects, so every window opens over
        // them.
        HostFixture::execute(fixture.nativeArchivePath(), ddl);

        // The grid's binDir is later expected to equal this host folder.
        environment::HostSettings host;
        host.hostFolder = fixture.hostFolder();
        env = std::make_unique<environment::TTabXForm>(host, ui);
        // The window title is expected to end with "Utente: MARIO" for this user.
        env->SetUserPerNum(HostFixture::kUser);
        // The loaded "Archivio" and "Directory bin" parameters are stored under "QND" before
        // ConnettiDatabase1("Archivio") is called.
        env->InserisciTesto("QND", "Archivio", env->CaricaParametro("Archivio"));
        env->InserisciTesto("QND", "BinDir", env->CaricaParametro("Directory bin"));
        ASSERT_TRUE(env->ConnettiDatabase1("Archivio"));
    }

    // Queries by path through HostFixture rather than through env, so the tests see what the
    // window saved into the archive.
    QString archiveText(const QString& sql) {
        return HostFixture::queryText(fixture.nativeArchivePath(), sql);
    }

    HostFixture fixture;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<environment::TTabXForm> env;
};

class BrowseFamilyTest : public ArchiveFormsTest, public ::testing::WithParamInterface<FamilyCase> {};

// Answers the modal browse window once it shows, then lets exec() return.
void whenShown(const std::function<void(ArchiveBrowseForm&)>& step) {
    // A zero timeout runs once the event loop turns, which happens inside the modal exec() started
    // by the call under test; the first visible browse window is then handed to step, and the test
    // fails if none is found.
    QTimer::singleShot(0, [step] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<ArchiveBrowseForm*>(w); form && form->isVisible()) {
                step(*form);
                return;
            }
        FAIL() << "no browse window shown";
    });
}

} // namespace

TEST_P(BrowseFamilyTest, ShowsItsTableAndSavesLayoutAndPositionUnderItsOwnCodes) {
    const BrowseSpec& spec = *GetParam().spec;
    std::unique_ptr<ArchiveBrowseForm> form(GetParam().create(*env));
    // attachBorrowed attaches the session without taking the form, which stays owned by the
    // unique_ptr; spec.windowCode is the code the session saves under.
    forms::WindowSession::attachBorrowed(form.get(), *env, spec.windowCode);
    form->show();
    EXPECT_EQ(form->objectName(), spec.className);
    // Design caption plus the company name and the user name.
    EXPECT_EQ(form->windowTitle(), QString(spec.designCaption) + " DITTA PROVA - Utente: MARIO");
    EXPECT_EQ(form->size(), QSize(spec.width, spec.height));
    EXPECT_EQ(form->grid().objectName(), spec.gridName);
    EXPECT_EQ(form->query().objectName(), spec.queryName);
    // The three rows inserted in SetUp for this form's table.
    EXPECT_EQ(form->grid().model()->rowCount(), 3);
    // PNOTA is ordered by CODICEINTERNO, every other table by CODICE.
    const QString key =
        spec.table == QString("PNOTA") ? "PNOTA.CODICEINTERNO" : QString(spec.table) + ".CODICE";
    EXPECT_EQ(form->query().executedSql(), QString("SELECT * FROM %1\nORDER BY %2").arg(spec.table, key));
    EXPECT_EQ(form->grid().engine().Situazione(), spec.situation);
    EXPECT_EQ(form->grid().engine().CodiceProgetto(), 105);
    EXPECT_TRUE(form->grid().engine().TabellaPiccola());
    EXPECT_EQ(form->grid().engine().binDir(), fixture.hostFolder());
    auto* chiudi = form->findChild<QPushButton*>("ButtonChiudi");
    ASSERT_NE(chiudi, nullptr);
    EXPECT_EQ(chiudi->text(), "Ch&iudi");
    EXPECT_EQ(chiudi->toolTip(), "Chiudi finestra");
    auto* ritorna = form->findChild<QPushButton*>("ButtonRitorna");
    ASSERT_NE(ritorna, nullptr);
    // The return button stays hidden outside return mode.
    EXPECT_FALSE(ritorna->isVisible());

    // Changes the layout so that closing has something to save.
    form->grid().engine().halveColumn(0);
    chiudi->click();
    EXPECT_FALSE(form->isVisible());
    const QString situation = QString::number(spec.situation);
    // The grid layout is saved under the situation code; when that differs from the window code,
    // nothing is saved under the window code.
    EXPECT_NE(archiveText("SELECT COUNT(*) FROM STOASP1 WHERE CODICESITUAZIONE=" + situation), "0");
    if (spec.situation != spec.windowCode) {
        EXPECT_EQ(archiveText("SELECT COUNT(*) FROM STOASP1 WHERE CODICESITUAZIONE=" +
                              QString::number(spec.windowCode)),
                  "0");
    }
    // The layout is kept; the position is not, on the offscreen platform.
    EXPECT_EQ(archiveText("SELECT COUNT(*) FROM STOPOS1 WHERE CODICESITUAZIONE=" +
                          QString::number(spec.windowCode)),
              "0");
    // No message box was shown; on failure the texts are joined into the output.
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Family, BrowseFamilyTest,
    ::testing::Values(FamilyCase{&TClientiForm::kSpec, [](auto& e) { return new TClientiForm(e); }},
                      FamilyCase{&TFornitoriForm::kSpec, [](auto& e) { return new TFornitoriForm(e); }},
                      FamilyCase{&TPNotaForm::kSpec, [](auto& e) { return new TPNotaForm(e); }},
                      FamilyCase{&TPContiForm::kSpec, [](auto& e) { return new TPContiForm(e); }},
                      FamilyCase{&TCauForm::kSpec, [](auto& e) { return new TCauForm(e); }}),
    [](const ::testing::TestParamInfo<FamilyCase>& caseInfo) {
        // Each instance is named after its form class.
        return std::string(caseInfo.param.spec->className);
    });

TEST_F(ArchiveFormsTest, CustomerWindowInReturnModeGivesTheChosenVatNumberAndLeavesTheEnvironment) {
    whenShown([](ArchiveBrowseForm& form) {
        EXPECT_TRUE(form.isModal());
        EXPECT_TRUE(form.buttonRitorna()->isVisible());
        EXPECT_EQ(form.buttonRitorna()->text(), "&Ritorna");
        // Row 1 is C2 because the grid orders by CODICE, despite the reverse insertion.
        form.grid().setCurrentIndex(form.grid().model()->index(1, 0)); // C2
        form.buttonRitorna()->click();
    });
    // The form runs modally here, whenShown acts inside its exec(), and the PI of the chosen row
    // comes back.
    EXPECT_EQ(chooseVatNumber<TClientiForm>(nullptr, *env), "00000000002");
    // The caller's environment is still alive and connected.
    EXPECT_EQ(env->GetNomeUser(), "MARIO");
    EXPECT_TRUE(env->IBDatabase1().isConnected());
    // Its grid layout is kept; its position is not, on the offscreen platform.
    EXPECT_NE(archiveText("SELECT COUNT(*) FROM STOASP1 WHERE CODICESITUAZIONE=1"), "0");
    EXPECT_EQ(archiveText("SELECT COUNT(*) FROM STOPOS1 WHERE CODICESITUAZIONE=1"), "0");

    // Closing without returning gives std::nullopt.
    whenShown([](ArchiveBrowseForm& form) { form.buttonChiudi()->click(); });
    EXPECT_EQ(chooseVatNumber<TFornitoriForm>(nullptr, *env), std::nullopt);
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(ArchiveFormsTest, ReturnOnAnEmptyResultSaysNoRecordIsSelectedAndStaysOpen) {
    // Empties CLIENTI so the window opens on no rows.
    HostFixture::execute(fixture.nativeArchivePath(), {"DELETE FROM CLIENTI"});
    whenShown([this](ArchiveBrowseForm& form) {
        // Returning with no row shows one information message and leaves the window open.
        form.buttonRitorna()->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(ui.texts(), QStringList({ArchiveBrowseForm::kNoRecordSelected}));
        EXPECT_EQ(ui.shown().front().kind, ui::MessageKind::Information);
        // Closing is still needed so that exec() returns.
        form.buttonChiudi()->click();
    });
    EXPECT_EQ(chooseVatNumber<TClientiForm>(nullptr, *env), std::nullopt);
}

TEST_F(ArchiveFormsTest, MissingTableIsReportedAndTheWindowStillOpens) {
    // With CAUSALI gone, construction reports the failed read and still builds the window with an
    // empty grid.
    HostFixture::execute(fixture.nativeArchivePath(), {"DROP TABLE CAUSALI"});
    TCauForm form(*env);
    EXPECT_EQ(form.grid().model()->rowCount(), 0);
    EXPECT_EQ(ui.texts(), QStringList({"Impossibile leggere la tabella CAUSALI dell'archivio."}));
}
