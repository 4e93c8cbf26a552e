/*
 * Tests for launching the library's exports by name through entry::launch. Each export should open
 * a top-level window that carries a WindowSession with its own connected environment. SetUp builds
 * a company archive and a codiva source file in the host fixture's folder and points the
 * application at that folder. TearDown closes and deletes every top-level window and clears the
 * folder again. Helpers find the launched window by comparing top-level widgets before and after
 * the call. The last tests check that the catalog is complete and that the built library exports
 * exactly the catalog's names.
 */
#include "archive/CompanyArchiveBuilder.h"
#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "entry/Launcher.h"
#include "entry/WindowCatalog.h"
#include "environment/PositionStore.h"
#include "forms_common/TKivInXForm.h"
#include "forms_common/WindowSession.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch reads the host folder from this application property, so it must be set
        // before any launch; TearDown clears it again.
        qApp->setProperty("brivalo.hostFolder", fixture.nativeHostFolder());
        // The browse windows read their tables as they open; the spesometro's consolidation
        // window creates the index of SPEINFO when an archive lacks it (and says so).
        archive::CompanyArchiveOptions tables;
        tables.hostTables = false;
        archive::CompanyArchiveBuilder(tables).addTo(fixture.nativeArchivePath());
        // The VAT code window opens without questions on an archive and a host table that
        // already have the 2017 nature.
        firebird::Attachment archive;
        archive.connect(fixture.nativeArchivePath(), {});
        firebird::Transaction transaction(archive);
        // The nature column is added only when missing, so SetUp also works on an archive that
        // already has it.
        if (!archive::codivaHasNatureColumn(transaction))
            archive::addCodivaNatureColumn(transaction);
        archive::SourceTableLayout codiva = archive::codivaSource();
        codiva.fields << archive::hostExclusionField() << archive::hostNatureField();
        codiva.writer(fixture.dir().path() + "/lavoro")->finish();
    }
    void TearDown() override {
        // Flushing deferred deletes after closing destroys the windows and their sessions, so
        // nothing from one test survives into the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qApp->setProperty("brivalo.hostFolder", QVariant());
    }

    // Opens an export as the host does and returns the new top-level window.
    QWidget* open(const QString& exportName, int user = HostFixture::kUser, int slot = HostFixture::kSlot) {
        // A non-zero return from launch is recorded as a failure, but the search for the new
        // window still runs.
        return newWindow([&] { EXPECT_EQ(entry::launch(exportName, user, slot), 0); });
    }
    // The same with a scripted interface, which records the messages and answers the questions.
    QWidget* openAnswering(const QString& exportName, std::unique_ptr<ui::ScriptedUserInterface> answers,
                           int user = HostFixture::kUser) {
        // The interface is moved into launch, so callers keep a pointer or reference to it before
        // calling, as the tests below do.
        return newWindow(
            [&] { EXPECT_EQ(entry::launch(exportName, user, HostFixture::kSlot, std::move(answers)), 0); });
    }
    // Returns the first visible top-level widget that did not exist before and is not a message
    // box, so boxes shown during launch are skipped. It returns nullptr when the launch opened no
    // window.
    template <typename Launch> static QWidget* newWindow(Launch launch) {
        const QWidgetList before = QApplication::topLevelWidgets();
        launch();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !qobject_cast<QMessageBox*>(w))
                return w;
        return nullptr;
    }

    static void closeAndDelete(QWidget* w) {
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HostFixture fixture;
};

} // namespace

// The expected title is the catalog caption followed by the fixture's company and user.
TEST_F(LaunchTest, EveryExportOpensItsWindowWithClassNameAndCaption) {
    for (const forms::WindowDescription& spec : entry::windowCatalog()) {
        QWidget* w = open(spec.exportName);
        ASSERT_NE(w, nullptr) << spec.exportName.toStdString();
        EXPECT_EQ(w->objectName(), spec.className);
        EXPECT_EQ(w->windowTitle(), spec.caption + " DITTA PROVA - Utente: MARIO");
        auto* session = forms::WindowSession::of(w);
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(session->ownsEnvironment());
        EXPECT_TRUE(session->environment().IBDatabase1().isConnected());
        EXPECT_EQ(session->environment().GetV("Archivio"), fixture.archivePath());
        closeAndDelete(w);
    }
}

// The TABX rows are written before the window opens, so the store picks them up at launch.
// SiglaFor has no TABX row, yet it must still exist as an empty entry.
TEST_F(LaunchTest, StoreReceivesHostParametersDerivedEntriesAndCompanySettings) {
    HostFixture::execute(fixture.nativeArchivePath(),
                         {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (1, 'SiglaCli', 'IT')",
                          "INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (2, 'CAUSALE1', 'GC')"});
    QWidget* w = open("ShowAcquisizFormX");
    ASSERT_NE(w, nullptr);
    environment::TTabXForm& env = forms::WindowSession::of(w)->environment();
    EXPECT_EQ(env.GetV("BinDir"), fixture.hostFolder());
    EXPECT_EQ(env.GetV("LogAcquisizioni"), fixture.hostFolder() + "Log\\Acquisizioni.txt");
    EXPECT_EQ(env.GetV("SiglaCli"), "IT");
    EXPECT_EQ(env.GetV("CAUSALE1"), "GC");
    EXPECT_EQ(env.GetV("SiglaFor"), "");
    EXPECT_NE(env.store().find("SiglaFor"), nullptr); // present although empty, so SetV works
    const environment::ParameterEntry* archivio = env.store().find("Archivio");
    EXPECT_EQ(archivio->tipo, "QND");
    EXPECT_EQ(archivio->utente, 1);
    closeAndDelete(w);

    w = open("ShowElCFFormX");
    environment::TTabXForm& env2 = forms::WindowSession::of(w)->environment();
    EXPECT_NE(env2.store().find("Anno"), nullptr);
    EXPECT_EQ(env2.store().find("SiglaCli")->tipo, "QND");
    EXPECT_EQ(env2.GetV("LogConsolidamenti"), fixture.hostFolder() + "Log\\Consolidamenti.txt");
    closeAndDelete(w);
}

// Slots 7 and 8 give two separate environments and two TOLVELOGFUNZ rows keyed by IDFINESTRA. The
// handle is truncated to qint32 and compared as text.
TEST_F(LaunchTest, TwoCallsOpenTwoWindowsAndRegisterTheirHandles) {
    QWidget* a = open("ShowCliFormX", HostFixture::kUser, 7);
    QWidget* b = open("ShowCliFormX", HostFixture::kUser, 8);
    ASSERT_TRUE(a && b);
    EXPECT_NE(&forms::WindowSession::of(a)->environment(), &forms::WindowSession::of(b)->environment());
    const QString handleA = QString::number(qint32(a->winId()));
    const QString handleB = QString::number(qint32(b->winId()));
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(),
                                     "SELECT HANDLEFINESTRA FROM TOLVELOGFUNZ WHERE IDFINESTRA=7"),
              handleA);
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(),
                                     "SELECT HANDLEFINESTRA FROM TOLVELOGFUNZ WHERE IDFINESTRA=8"),
              handleB);
    QWidget* c = open("ShowCliFormX", HostFixture::kUser, 7); // same slot: the later handle wins
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(),
                                     "SELECT HANDLEFINESTRA FROM TOLVELOGFUNZ WHERE IDFINESTRA=7"),
              QString::number(qint32(c->winId())));
    closeAndDelete(a);
    closeAndDelete(b);
    closeAndDelete(c);
}

// Centring uses integer division below the 24-pixel title bar; a 1920x1080 screen at the origin
// gives x = 760 and y = 24 + 378 = 402. A saved y of 2 counts as a title bar above the screen.
TEST_F(LaunchTest, ASavedPositionIsRestoredWhereTheUserCanReachItAndNothingIsSavedOffscreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Out of reach, the window keeps its size and opens centred, its title bar on the screen.
    const QRect centred(screen.x() + (screen.width() - 400) / 2,
                        screen.y() + 24 + (screen.height() - 24 - 300) / 2, 400, 300);
    const struct {
        QRect saved;
        QRect shown;
    } cases[] = {
        {QRect(33, 44, 400, 300), QRect(33, 44, 400, 300)},
        {QRect(33, 2, 400, 300), centred},                   // title bar above the screen
        {QRect(screen.right() + 50, 44, 400, 300), centred}, // on a screen the user no longer has
    };
    // Each read opens its own attachment and reads the position stored for window 2 and the
    // fixture's user.
    const auto stored = [&]() {
        firebird::Attachment archive;
        archive.connect(fixture.nativeArchivePath(), {});
        return environment::PositionStore(archive).read(2, HostFixture::kUser);
    };
    for (const auto& c : cases) {
        {
            // The attachment lives in an inner scope, so it is released before the window opens
            // and reads the position.
            firebird::Attachment archive;
            archive.connect(fixture.nativeArchivePath(), {});
            environment::PositionStore(archive).save(2, HostFixture::kUser, c.saved);
        }
        QWidget* w = open("ShowPNotaFormX");
        EXPECT_EQ(w->geometry(), c.shown) << c.saved.y();
        // The window is moved before closing so that the next check catches any position saved on
        // close.
        w->setGeometry(60, 70, 500, 400);
        closeAndDelete(w);
        EXPECT_EQ(stored(), c.saved) << "a run on the offscreen platform saves no position";
    }

    // The 2017 window keeps no position.
    QWidget* w = open("ShowExpSpesometro2017FormX");
    closeAndDelete(w);
    // Only the row saved for window 2 remains, so the 2017 window added none.
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(), "SELECT COUNT(*) FROM STOPOS1"), "1");
}

TEST_F(LaunchTest, UnknownUserStillOpensAndReportsTheMissingArchive) {
    auto answers = std::make_unique<ui::ScriptedUserInterface>();
    ui::ScriptedUserInterface& shown = *answers;
    // No user 99: empty company and parameters, so the archive is looked for as "archivio.fdb"
    // with no folder; that fails and a server question would be cancelled.
    QWidget* w = openAnswering("ShowCliFormX", std::move(answers), 99);
    ASSERT_NE(w, nullptr);
    const QStringList messages = shown.texts();
    EXPECT_TRUE(messages.contains("Errore apertura archivio")) << messages.join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Gestione clienti - Ditta:  - Utente: ");
    closeAndDelete(w);
}

// The queued answer "2012" is consumed by askYear. The scripted interface records the question as
// "DIALOG Impostare anno".
TEST_F(LaunchTest, AGivenInterfaceIsTheWindowsAndAnswersItsQuestions) {
    auto answers = std::make_unique<ui::ScriptedUserInterface>();
    ui::ScriptedUserInterface* given = answers.get();
    given->queueYear("2012");
    QWidget* w = openAnswering("ShowElCFFormX", std::move(answers));
    ASSERT_NE(w, nullptr);
    environment::TTabXForm& env = forms::WindowSession::of(w)->environment();
    EXPECT_EQ(&env.ui(), given);
    EXPECT_EQ(env.ui().askYear(), "2012");
    EXPECT_EQ(given->texts(), QStringList({"DIALOG Impostare anno"}));
    closeAndDelete(w);
}

TEST_F(LaunchTest, TheHostsWindowsAskTheYearWithTheInputDialog) {
    QWidget* w = open("ShowElCFFormX");
    ASSERT_NE(w, nullptr);
    environment::TTabXForm& env = forms::WindowSession::of(w)->environment();
    // The zero-delay timer fires inside askYear's modal loop. It fills edit 1 of the dialog and
    // clicks OK; an ASSERT inside the lambda only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<forms::TKivInXForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Impostare anno");
        dialog->edit(1)->setText("2013");
        dialog->buttonOk()->click();
    });
    EXPECT_EQ(env.ui().askYear(), "2013");
    EXPECT_EQ(env.GetV("Anno"), "2013"); // the dialog leaves it in the store, as it always does
    closeAndDelete(w);
}

TEST(WindowCatalog, EveryDescriptionIsComplete) {
    EXPECT_EQ(entry::catalogProblems(), QStringList());
    // The same count of 17 is what the export check below compares against.
    EXPECT_EQ(entry::windowCatalog().size(), 17u);
}

TEST(LibraryExports, ExactlyTheSeventeenEntryPoints) {
    QProcess nm;
    // nm lists the dynamic symbols the built library defines, one per line.
    nm.start("nm", {"-D", "--defined-only", brivalo::testing::buildPath("src/entry/libbrivalo.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    // "address type name"; a lower-case type is a local symbol, which no program can look up
    // (the linker may keep a few in the dynamic table for its own relocations).
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        // A line such as "0000000000012340 T ShowCliFormX" is kept because it has three fields and
        // an upper-case single-letter type.
        if (fields.size() == 3 && fields[1].size() == 1 && QChar(fields[1][0]).isUpper())
            names << QString::fromLatin1(fields[2]);
    }
    QStringList expected;
    for (const forms::WindowDescription& spec : entry::windowCatalog())
        expected << spec.exportName;
    // Both lists are sorted, so the comparison ignores order but still catches extra or missing
    // names.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
}
