// brivalo-host run as a child process, as scenario tests and users run it, against a small
// test library whose windows open message boxes, an input dialog and a file chooser.

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Outcome of one brivalo-host run. exitCode stays -1 unless the process ended normally. elapsedMs
// runs from just before the process starts, so it includes startup time.
struct HostRun {
    int exitCode = -1;
    QStringList lines; // standard output
    QString errors;    // standard error
    qint64 elapsedMs = 0;
};

// Joins the lines with newlines into one std::string. When a comparison fails, gtest then prints
// the whole transcript as text instead of as a list of elements.
std::string joined(const QStringList& lines) {
    return lines.join('\n').toStdString();
}

// Each test gets a fresh temporary home directory. runScript writes the script there and starts
// the host with that home, and closings reads back what the fixture library recorded there.
class HostScriptTest : public ::testing::Test {
protected:
    // Runs the host with exactly the given arguments and waits up to 60 s. A run that does not
    // finish fails the check, but its output and exit code are still collected so that later
    // checks can report them.
    HostRun run(const QStringList& arguments) {
        QProcess host;
        host.setProgram(BRIVALO_HOST_EXECUTABLE);
        host.setArguments(arguments);
        QElapsedTimer clock;
        clock.start();
        host.start();
        EXPECT_TRUE(host.waitForFinished(60'000)) << "brivalo-host did not finish";
        HostRun result;
        result.elapsedMs = clock.elapsed();
        // A crash or kill becomes -1, so such a run can never match the expected 0, 1 or 2.
        result.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
        // The output ends with a newline, so the split leaves one empty last element. Removing it
        // lets the tests compare exact lists of lines. Empty lines in the middle are kept.
        result.lines = QString::fromUtf8(host.readAllStandardOutput()).split('\n');
        if (!result.lines.isEmpty() && result.lines.last().isEmpty())
            result.lines.removeLast();
        result.errors = QString::fromUtf8(host.readAllStandardError());
        return result;
    }

    // Writes the script to prova.script in home, truncating the file, so a second call in the same
    // test replaces the first script. Extra arguments such as --timeout or --define go after the
    // standard ones.
    HostRun runScript(const QString& script, const QStringList& extra = {}) {
        const QString path = home.file("prova.script");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.close();
        return run(QStringList{"--home", home.path(), "--library", HOST_FIXTURE_LIBRARY, "--script", path} +
                   extra);
    }

    /// The windows whose close handler ran, in order.
    QStringList closings() const {
        // If the file does not exist, no close handler ran, and the result is an empty list.
        // SkipEmptyParts drops the element left by the trailing newline.
        QFile file(home.file("chiusure.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Passed to the host as --home. The script file and chiusure.txt both live in this directory.
    brivalo::testing::TempDir home;
};

// The caption in the OPEN line is built from "user 7 slot 3". The two answers are used in the
// order the boxes appear. The full-line comment, the comment after "answer OK" and the blank line
// add nothing to the transcript.
TEST_F(HostScriptTest, ConfirmationThenInformationRunInsideTheClickAndTheWindowGoesOn) {
    const HostRun result = runScript("# a chain of two modal boxes opened by one click\n"
                                     "open ShowFixtureFormX user 7 slot 3\n"
                                     "set EditNome \"Mario Rossi\"\n"
                                     "click ButtonEsegui\n"
                                     "answer Yes\n"
                                     "answer OK   # the information box that follows\n"
                                     "expect information \"Operazione completata.\"\n"
                                     "\n"
                                     "print Memo1\n"
                                     "close\n");
    // On failure, the host's standard error is printed.
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(joined(result.lines), joined({
                                        "OPEN TFixtureForm \"Finestra di prova - utente 7 - finestra 3\"",
                                        "SET EditNome \"Mario Rossi\"",
                                        "CLICK ButtonEsegui",
                                        "MESSAGE confirmation: Procedere con l'operazione?",
                                        "ANSWER Yes",
                                        "MESSAGE information: Operazione completata.",
                                        "ANSWER OK",
                                        "TEXT Memo1 1",
                                        "Memo1| Operazione su Mario Rossi",
                                        "CLOSED TFixtureForm",
                                    }));
    // Exactly one entry is expected: the explicit close ran the handler, and the end of the script
    // did not close the window a second time.
    EXPECT_EQ(closings(), QStringList{"TFixtureForm"});
}

// The first ButtonOk with an empty Edit1 shows a warning, and the input dialog stays open. The set
// and click that follow must therefore reach Edit1 and ButtonOk on the dialog, not on the main
// window.
TEST_F(HostScriptTest, InputDialogKeptOpenByAValidationWarningTakesTheNextSteps) {
    const HostRun result = runScript("open ShowFixtureFormX\n"
                                     "click ButtonDialogo\n"
                                     "click ButtonOk\n"
                                     "answer OK\n"
                                     "set Edit1 42\n"
                                     "click ButtonOk\n"
                                     "print Memo1\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(joined(result.lines),
              joined({
                  "OPEN TFixtureForm \"Finestra di prova - utente 1 - finestra 1\"", "CLICK ButtonDialogo",
                  "DIALOG TFixtureInputForm \"Valore richiesto\"", "CLICK ButtonOk",
                  "MESSAGE warning: Impostare un valore.", "ANSWER OK", "SET Edit1 \"42\"", "CLICK ButtonOk",
                  "TEXT Memo1 1", "Memo1| Valore: 42",
                  "CLOSED TFixtureForm", // closed at the end of the script
              }));
}

// A VALUE line follows a SET only where the control holds something other than what was typed. For
// example, 1234567 is cut to 12345 by the 5-character limit, "3112202" passes through the date
// mask as 31/12/202, and "fornitori" selects the item "Fornitori". The number after DBGrid1 limits
// how many data rows are printed, while the GRID line reports the same totals both times.
TEST_F(HostScriptTest, PrintShowsEachKindOfControl) {
    const HostRun result = runScript("open ShowFixtureFormX\n"
                                     "set EditNome \"O'Neil \\\"il grande\\\"\"\n"
                                     "set EditPassword segreta\n"
                                     "set EditCodice 1234567\n"
                                     "set EditDataIniziale 01/01/2023\n"
                                     "set EditDataIniziale 3112202\n"
                                     "set ComboTipo fornitori\n"
                                     "set CheckTutti 1\n"
                                     "set EditData 31/12/2023\n"
                                     "set SpinAnno 2017\n"
                                     "print LabelCartella\n"
                                     "print LabelDueRighe\n"
                                     "print EditNome\n"
                                     "print EditPassword\n"
                                     "print ComboTipo\n"
                                     "print CheckTutti\n"
                                     "print EditData\n"
                                     "print SpinAnno\n"
                                     "print DBGrid1 2\n"
                                     "print DBGrid1 0\n"
                                     "print Memo1\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // SET echoes the value with its quotes escaped again, and the password is shown only as
    // asterisks. LabelCartella shows home with native separators.
    EXPECT_EQ(joined(result.lines), joined({
                                        "OPEN TFixtureForm \"Finestra di prova - utente 1 - finestra 1\"",
                                        "SET EditNome \"O'Neil \\\"il grande\\\"\"",
                                        "SET EditPassword \"********\"",
                                        "SET EditCodice \"1234567\"",
                                        "VALUE EditCodice: 12345", // the edit takes 5 characters
                                        "SET EditDataIniziale \"01/01/2023\"",
                                        "SET EditDataIniziale \"3112202\"", // typed through the mask
                                        "VALUE EditDataIniziale: 31/12/202",
                                        "SET ComboTipo \"fornitori\"",
                                        "VALUE ComboTipo: Fornitori",
                                        "SET CheckTutti \"1\"",
                                        "SET EditData \"31/12/2023\"",
                                        "SET SpinAnno \"2017\"",
                                        "VALUE LabelCartella: " + QDir::toNativeSeparators(home.path()),
                                        "TEXT LabelDueRighe 2",
                                        "LabelDueRighe| prima riga",
                                        "LabelDueRighe| seconda riga",
                                        "VALUE EditNome: O'Neil \"il grande\"",
                                        "VALUE EditPassword: ********",
                                        "VALUE ComboTipo: Fornitori",
                                        "VALUE CheckTutti: 1",
                                        "VALUE EditData: 31/12/2023",
                                        "VALUE SpinAnno: 2017",
                                        "GRID DBGrid1 rows=3 columns=3",
                                        "DBGrid1| CODICE\tDESCRIZIONE\tCITTA",
                                        "DBGrid1| 1\tRossi Mario\tRoma",
                                        "DBGrid1| 2\tBianchi Luca\tMilano",
                                        "GRID DBGrid1 rows=3 columns=3",
                                        "DBGrid1| CODICE\tDESCRIZIONE\tCITTA",
                                        "TEXT Memo1 1",
                                        "Memo1| Tipo: Fornitori", // the combo's handler ran
                                        "CLOSED TFixtureForm",
                                    }));
}

// The message from ShowFixtureErrorFormX appears before its OPEN line, because it is shown while
// the window is being launched, and the script's first answer takes it. ${home} is expanded both
// unquoted and inside quotes. select makes the error form current so that close reaches it.
// ShowFixtureNothingX returns 3 without opening a window. The remaining form closes when the
// script ends.
TEST_F(HostScriptTest, FileChooserTakesAPathAndMessagesDuringALaunchAreAnswered) {
    const HostRun result = runScript("open ShowFixtureErrorFormX\n"
                                     "answer OK\n"
                                     "print LabelTesto\n"
                                     "open ShowFixtureFormX slot 2\n"
                                     "click ButtonSalva\n"
                                     "answer file ${home}/elenco.csv\n"
                                     "click ButtonCartella\n"
                                     "answer folder \"${home}\"\n"
                                     "print Memo1\n"
                                     "select TFixtureErrorForm\n"
                                     "close\n"
                                     "open ShowFixtureNothingX\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // The expected paths here use home.path() as it is, while LabelCartella in the previous test
    // is compared with native separators.
    const QString file = home.path() + "/elenco.csv";
    EXPECT_EQ(joined(result.lines), joined({
                                        "MESSAGE error: Errore apertura archivio",
                                        "ANSWER OK",
                                        "OPEN TFixtureErrorForm \"TFixtureErrorForm\"",
                                        "VALUE LabelTesto: archivio non disponibile",
                                        "OPEN TFixtureForm \"Finestra di prova - utente 1 - finestra 2\"",
                                        "CLICK ButtonSalva",
                                        "DIALOG QFileDialog \"Salva elenco\"",
                                        "ANSWER file \"" + file + "\"",
                                        "CLICK ButtonCartella",
                                        "DIALOG QFileDialog \"Cartella di destinazione\"",
                                        "ANSWER folder \"" + home.path() + "\"",
                                        "TEXT Memo1 2",
                                        "Memo1| File: " + file,
                                        "Memo1| Cartella: " + home.path(),
                                        "SELECT TFixtureErrorForm \"TFixtureErrorForm\"",
                                        "CLOSED TFixtureErrorForm",
                                        "RESULT ShowFixtureNothingX 3",
                                        "NOWINDOW ShowFixtureNothingX",
                                        "CLOSED TFixtureForm",
                                    }));
}

// A true value on CheckRifiutaChiusura makes close fail. The window stays current, so the next set
// still reaches it.
TEST_F(HostScriptTest, ARefusedCloseIsReportedAndTheWindowStaysCurrent) {
    const HostRun result = runScript("open ShowFixtureFormX\n"
                                     "set CheckRifiutaChiusura true\n"
                                     "close\n"
                                     "set CheckRifiutaChiusura false\n"
                                     "close\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // mid(1) skips the OPEN line, whose caption is checked elsewhere.
    EXPECT_EQ(result.lines.mid(1),
              QStringList({"SET CheckRifiutaChiusura \"true\"", "VALUE CheckRifiutaChiusura: 1",
                           "NOT CLOSED TFixtureForm", "SET CheckRifiutaChiusura \"false\"",
                           "VALUE CheckRifiutaChiusura: 0", "CLOSED TFixtureForm"}));
    // One entry after two close steps, so the refused close added nothing to chiusure.txt.
    EXPECT_EQ(closings(), QStringList{"TFixtureForm"});
}

// The close handler asks for confirmation, and the script answers it like any other box. No keeps
// the window open, and the second close with Yes closes it.
TEST_F(HostScriptTest, ACloseHandlerAsksAndTheScriptAnswers) {
    const HostRun result = runScript("open ShowFixtureFormX\n"
                                     "set CheckChiediChiusura 1\n"
                                     "close\n"
                                     "answer No\n"
                                     "close\n"
                                     "answer Yes\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // mid(2) skips the OPEN and SET lines.
    EXPECT_EQ(joined(result.lines.mid(2)), joined({
                                               "MESSAGE confirmation: Chiudere la finestra?",
                                               "ANSWER No",
                                               "NOT CLOSED TFixtureForm",
                                               "MESSAGE confirmation: Chiudere la finestra?",
                                               "ANSWER Yes",
                                               "CLOSED TFixtureForm",
                                           }));
    EXPECT_EQ(closings(), QStringList{"TFixtureForm"});
}

// The script never closes the window, so the host closes it at the end, and the handler's question
// then has no step left to answer it. The expected output shows the question again after the ERROR
// line. The time limit checks that the host exits with 2 instead of waiting for an answer.
TEST_F(HostScriptTest, AQuestionAskedWhileClosingAtTheEndIsAnErrorAndDoesNotHang) {
    const HostRun result = runScript("open ShowFixtureFormX\nset CheckChiediChiusura 1\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.lines.mid(2),
              QStringList({"MESSAGE confirmation: Chiudere la finestra?",
                           "ERROR line 2: the script ends while a dialog is open: MESSAGE "
                           "confirmation: Chiudere la finestra?",
                           "MESSAGE confirmation: Chiudere la finestra?"}));
    EXPECT_LT(result.elapsedMs, 15'000);
}

// One failure case. Its title becomes the parameterized test name, and its error must equal the
// last output line exactly.
struct FailingScript {
    const char* title;
    const char* script;
    const char* error; // the last line of the output
};

// Inherits run, runScript, closings and a fresh home, so each case runs in its own directory.
class HostScriptFailureTest : public HostScriptTest, public ::testing::WithParamInterface<FailingScript> {};

// Each case must exit with 2, end on its expected error, print exactly one ERROR line and finish
// in under 15 s.
TEST_P(HostScriptFailureTest, StopsWithExitCodeTwoAndClosesWhatIsOpen) {
    const FailingScript& c = GetParam();
    const HostRun result = runScript(QString::fromUtf8(c.script));
    EXPECT_EQ(result.exitCode, 2) << result.errors.toStdString();
    ASSERT_FALSE(result.lines.isEmpty());
    EXPECT_EQ(result.lines.last().toStdString(), c.error) << joined(result.lines);
    EXPECT_EQ(result.lines.filter("ERROR").size(), 1);
    // Cases that never opened TFixtureForm have no close handler to check, such as a missing
    // export, no window yet or an undefined variable.
    if (!result.lines.filter("OPEN TFixtureForm").isEmpty()) {
        EXPECT_EQ(closings(), QStringList{"TFixtureForm"}) << "the window's close handler must run";
    }
    EXPECT_LT(result.elapsedMs, 15'000);
}

// Errors name the 1-based script line of the failing step. Errors about an open dialog end with
// that dialog's MESSAGE or DIALOG transcript line.
const FailingScript failingScripts[] = {
    {"MissingControl", "open ShowFixtureFormX\nset EditInesistente 1\n",
     "ERROR line 2: no control \"EditInesistente\" in TFixtureForm"},
    {"StepThatDoesNotAddressTheDialog", "open ShowFixtureFormX\nclick ButtonEsegui\nprint Memo1\n",
     "ERROR line 3: a dialog is open and has no control \"Memo1\": MESSAGE confirmation: Procedere con "
     "l'operazione?"},
    {"WindowStepWhileADialogIsOpen", "open ShowFixtureFormX\nclick ButtonDialogo\nclose\n",
     "ERROR line 3: a dialog is open and \"close\" does not address it: DIALOG TFixtureInputForm \"Valore "
     "richiesto\""},
    {"ScriptEndsWithADialogOpen", "open ShowFixtureFormX\nclick ButtonEsegui\n",
     "ERROR line 2: the script ends while a dialog is open: MESSAGE confirmation: Procedere con "
     "l'operazione?"},
    {"AnswerWithAButtonTheBoxLacks", "open ShowFixtureFormX\nclick ButtonEsegui\nanswer Forse\n",
     "ERROR line 3: the dialog has no button \"Forse\" (buttons: Yes, No): MESSAGE confirmation: Procedere "
     "con "
     "l'operazione?"},
    {"AnswerWithNothingOpen", "open ShowFixtureFormX\nanswer OK\n",
     "ERROR line 2: no dialog is open to answer"},
    {"ExpectedMessageDiffers",
     "open ShowFixtureFormX\nclick ButtonEsegui\nanswer No\nexpect error \"Operazione annullata\"\n",
     "ERROR line 4: expected error \"Operazione annullata\", the last message was confirmation \"Procedere "
     "con "
     "l'operazione?\""},
    {"ExpectedMessageNeverShown", "open ShowFixtureFormX\nexpect information\n",
     "ERROR line 2: expected a message (information) but none was shown since the last check"},
    {"DisabledButton", "open ShowFixtureFormX\nclick ButtonDisabilitato\n",
     "ERROR line 2: ButtonDisabilitato is disabled"},
    // What a user cannot see or use, a script cannot reach either.
    {"DisabledEdit", "open ShowFixtureFormX\nset EditDisabilitato x\n",
     "ERROR line 2: EditDisabilitato is disabled"},
    {"HiddenButton", "open ShowFixtureFormX\nclick ButtonNascosto\n",
     "ERROR line 2: ButtonNascosto is hidden"},
    {"ButtonInAHiddenPanel", "open ShowFixtureFormX\nclick ButtonNelPannello\n",
     "ERROR line 2: ButtonNelPannello is hidden"},
    {"EditInAHiddenPanel", "open ShowFixtureFormX\nset EditNelPannello x\n",
     "ERROR line 2: EditNelPannello is hidden"},
    {"HiddenAction", "open ShowFixtureFormX\nclick ActionNascosta\n",
     "ERROR line 2: ActionNascosta is hidden"},
    {"ComboItemMissing", "open ShowFixtureFormX\nset ComboTipo Banche\n",
     "ERROR line 2: ComboTipo has no item \"Banche\" (items: Clienti, Fornitori)"},
    {"ReadOnlyMemo", "open ShowFixtureFormX\nset Memo1 testo\n", "ERROR line 2: Memo1 is read-only"},
    {"NoSuchExport", "open ShowNonEsisteX\n",
     "ERROR line 1: libhost_fixture.so has no export ShowNonEsisteX"},
    {"NoWindowYet", "set EditNome x\n", "ERROR line 1: no window is open (use open or select)"},
    {"UnterminatedQuote", "open ShowFixtureFormX\nset EditNome \"Rossi\n",
     "ERROR line 2: missing closing double quote"},
    {"UndefinedVariable", "echo ${cartella}\n",
     "ERROR line 1: ${cartella} is not defined (use --define cartella=VALUE)"},
};

// Test names come from the titles, so the titles must be unique and made only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Steps, HostScriptFailureTest, ::testing::ValuesIn(failingScripts),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.title); });

TEST_F(HostScriptTest, ASyntaxErrorRunsNothing) {
    const HostRun result = runScript("open ShowFixtureFormX\nfrobnicate x\n");
    EXPECT_EQ(result.lines, QStringList{"ERROR line 2: unknown command \"frobnicate\""});
    EXPECT_TRUE(closings().isEmpty());
}

// With --timeout 1, the wait started by ButtonAttendi is ended after about a second of no
// progress. The error names the click's line, the following echo never runs, and the window's
// close handler still runs.
TEST_F(HostScriptTest, WatchdogEndsAWaitThatNothingEnds) {
    const HostRun result =
        runScript("open ShowFixtureFormX\nclick ButtonAttendi\necho never\n", {"--timeout", "1"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.lines.last().toStdString(),
              "ERROR line 2: no progress for 1 s (watchdog; see --timeout)");
    EXPECT_FALSE(result.lines.contains("ECHO never"));
    EXPECT_EQ(closings(), QStringList{"TFixtureForm"});
    EXPECT_LT(result.elapsedMs, 8'000);
}

// When a handler keeps the thread busy, the error carries no line number, and the host reports
// that it is ending the program. closings is not checked, because the close handler may not get to
// run.
TEST_F(HostScriptTest, WatchdogEndsAHandlerThatKeepsTheThreadBusy) {
    const HostRun result = runScript("open ShowFixtureFormX\nclick ButtonOccupato\n", {"--timeout", "1"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.lines.last().toStdString(),
              "ERROR: no progress for 1 s and the program does not respond; ending it");
    EXPECT_LT(result.elapsedMs, 8'000);
}

// ButtonLungo opens a progress form whose end message is answered. An action is clicked like a
// button. ButtonScegli opens a pick form, print LabelTesto reads a label on that form, and
// ButtonSeleziona closes it. Memo1 collects one line from each of the three steps.
TEST_F(HostScriptTest, ModalWindowsOfEveryKindAndActionsAreDriven) {
    const HostRun result = runScript("open ShowFixtureFormX\n"
                                     "click ButtonLungo\n"
                                     "answer OK\n"
                                     "click ActionAggiorna\n"
                                     "click ButtonScegli\n"
                                     "print LabelTesto\n"
                                     "click ButtonSeleziona\n"
                                     "print Memo1\n");
    EXPECT_EQ(result.exitCode, 0) << joined(result.lines);
    // mid(1) skips the OPEN line.
    EXPECT_EQ(joined(result.lines.mid(1)), joined({
                                               "CLICK ButtonLungo",
                                               "DIALOG TProgressForm \"Elaborazione\"",
                                               "MESSAGE information: Elaborazione terminata.",
                                               "ANSWER OK",
                                               "CLICK ActionAggiorna",
                                               "CLICK ButtonScegli",
                                               "DIALOG TFixturePickForm \"TFixturePickForm\"",
                                               "VALUE LabelTesto: scegliere una riga",
                                               "CLICK ButtonSeleziona",
                                               "TEXT Memo1 3",
                                               "Memo1| Elaborazione terminata",
                                               "Memo1| Aggiornato",
                                               "Memo1| Scelta fatta",
                                               "CLOSED TFixtureForm",
                                           }));
}

TEST_F(HostScriptTest, DefinedValuesAndEchoFillTheTranscript) {
    // The defined value contains a space and still fills one place. The unquoted and quoted
    // arguments are joined with single spaces in the ECHO line, and ${home} uses native
    // separators.
    const HostRun result = runScript("echo cartella ${dove} \"e ${home}\"\n", {"--define", "dove=/tmp/x y"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, QStringList{"ECHO cartella /tmp/x y e " + QDir::toNativeSeparators(home.path())});
}

// Without --script, the positional argument names the export to call. This fixture window closes
// itself, and the host then exits with 0 after printing only the OPEN line.
TEST_F(HostScriptTest, DirectModeOpensOneWindowAndEndsWhenItCloses) {
    const HostRun result =
        run({"--home", home.path(), "--library", HOST_FIXTURE_LIBRARY, "ShowFixtureSelfClosingX"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(result.lines, QStringList{"OPEN TFixtureSelfClosingForm \"TFixtureSelfClosingForm\""});
}

// Each refused command line exits with 1: a home directory that does not exist, "uno" as --user,
// --script given together with an export name, and a library file that does not exist, which is
// also named on standard error.
TEST_F(HostScriptTest, BadCommandLinesAreRefused) {
    EXPECT_EQ(run({"--home", home.file("manca")}).exitCode, 1);
    EXPECT_EQ(run({"--user", "uno"}).exitCode, 1);
    EXPECT_EQ(run({"--script", "x", "ShowCliFormX"}).exitCode, 1);
    const HostRun missingLibrary =
        run({"--home", home.path(), "--library", home.file("nessuna.so"), "ShowFixtureFormX"});
    EXPECT_EQ(missingLibrary.exitCode, 1);
    EXPECT_TRUE(missingLibrary.errors.contains("nessuna.so: no such file"))
        << missingLibrary.errors.toStdString();
}

// Prepares user/user.fdb with a TOLVELOGFUNZ row for slot 3 that holds the handle '99'. Opening
// slots 7 and 3 must then add a row for 7 with a null handle, keep the row for 3 unchanged, and
// write no "avviso" line to standard error.
TEST_F(HostScriptTest, TheWindowSlotRowIsAddedToTheFunctionLogBeforeTheCall) {
    using namespace brivalo::firebird;
    ASSERT_TRUE(QDir(home.path()).mkdir("user"));
    const QString database = home.file("user/user.fdb");
    {
        Attachment db;
        db.create(database, {});
        Transaction ddl(db);
        db.executeImmediate(ddl, "CREATE TABLE TOLVELOGFUNZ (IDFINESTRA INTEGER NOT NULL PRIMARY KEY, "
                                 "HANDLEFINESTRA VARCHAR(20))");
        ddl.commit();
        Transaction fill(db);
        db.executeImmediate(fill, "INSERT INTO TOLVELOGFUNZ VALUES (3, '99')");
        fill.commit();
    }
    const HostRun result = runScript("open ShowFixtureFormX slot 7\nopen ShowFixtureFormX slot 3\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains("avviso")) << result.errors.toStdString();

    Attachment db;
    db.connect(database, {});
    Transaction read(db);
    // LIST joins the rows of the ordered subselect, so the result reads "3=99,7=-", where '-'
    // marks a null handle.
    Statement rows(read, "SELECT LIST(IDFINESTRA || '=' || COALESCE(HANDLEFINESTRA, '-')) FROM "
                         "(SELECT * FROM TOLVELOGFUNZ ORDER BY IDFINESTRA)");
    EXPECT_EQ(rows.scalar().toString(), "3=99,7=-");
}

// Without a user directory the host still opens the window and exits with 0, and only warns on
// standard error.
TEST_F(HostScriptTest, AMissingUserDatabaseIsAWarningOnly) {
    const HostRun result = runScript("open ShowFixtureFormX\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errors.contains("archivio utenti non trovato")) << result.errors.toStdString();
}

} // namespace
