// The host's parts in process: the script reader, the command line, the transcript's
// quoting, the export table and the menu.

#include "EntryLibrary.h"
#include "ExportCatalog.h"
#include "HostMenu.h"
#include "HostOptions.h"
#include "ScriptParser.h"
#include "Transcript.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace brivalo::host;

namespace {

struct SplitCase {
    const char* line;
    QStringList arguments;
};

class ScriptSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ScriptSplitTest, SplitsArgumentsAsDocumented) {
    QString error;
    const auto arguments = ScriptParser::split(QString::fromUtf8(GetParam().line), &error);
    ASSERT_TRUE(arguments) << error.toStdString();
    EXPECT_EQ(*arguments, GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptSplitTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   # only a comment", {}},
        SplitCase{"click ButtonOk", {"click", "ButtonOk"}},
        SplitCase{"  set\tEditNome   Rossi  ", {"set", "EditNome", "Rossi"}},
        SplitCase{"set EditNome \"Mario  Rossi\" # trailing", {"set", "EditNome", "Mario  Rossi"}},
        SplitCase{"set EditNome \"\"", {"set", "EditNome", ""}},
        SplitCase{"set EditNumero #1", {"set", "EditNumero"}},
        SplitCase{"set EditNumero \"#1\"", {"set", "EditNumero", "#1"}},
        SplitCase{"set X a#b", {"set", "X", "a#b"}},
        SplitCase{R"(expect error "riga 1\nriga 2 \"x\" \\ \q")",
                  {"expect", "error", "riga 1\nriga 2 \"x\" \\ \\q"}},
        SplitCase{R"(answer file C:\dati\nuovo.csv)", {"answer", "file", R"(C:\dati\nuovo.csv)"}},
        SplitCase{"set X pre\"fisso e\"post", {"set", "X", "prefisso epost"}},
        SplitCase{"echo perché è così", {"echo", "perché", "è", "così"}}));

TEST(ScriptParser, TranscriptQuotingReadsBackAsTheSameText) {
    for (const QString& text : {QString("semplice"), QString("con \"virgolette\" e \\"),
                                QString("due\nrighe\tx"), QString(""), QString("# non un commento")}) {
        QString error;
        const auto arguments = ScriptParser::split("echo " + Transcript::quoted(text), &error);
        ASSERT_TRUE(arguments);
        EXPECT_EQ(arguments->value(1), text);
    }
}

TEST(ScriptParser, ReadsStepsWithTheirLineNumbersAndLowerCaseCommands) {
    const ParsedScript script = ScriptParser({{"dir", "/tmp/a b"}})
                                    .parse("# intestazione\n\nOPEN ShowAcquisizFormX user 2 slot 9\r\n"
                                           "set EditDataIniziale 01/01/2024\n"
                                           "answer file \"${dir}/x.csv\"\n"
                                           "print DBGrid1 all\n");
    ASSERT_TRUE(script.ok()) << script.error.toStdString();
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[0].command, "open");
    EXPECT_EQ(script.steps[0].arguments, QStringList({"ShowAcquisizFormX", "user", "2", "slot", "9"}));
    EXPECT_EQ(script.steps[2].arguments, QStringList({"file", "/tmp/a b/x.csv"}));
    EXPECT_EQ(script.steps[3].line, 6);
}

struct BadStep {
    const char* line;
    const char* error;
};

class ScriptCheckTest : public ::testing::TestWithParam<BadStep> {};

TEST_P(ScriptCheckTest, RefusesMalformedSteps) {
    const ParsedScript script =
        ScriptParser().parse(QString("echo ok\n") + GetParam().line + "\necho dopo\n");
    EXPECT_EQ(script.errorLine, 2);
    EXPECT_EQ(script.error.toStdString(), GetParam().error);
    EXPECT_TRUE(script.steps.empty() || script.steps.size() == 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptCheckTest,
    ::testing::Values(
        BadStep{"apri ShowCliFormX", "unknown command \"apri\""},
        BadStep{"open", "usage: open EXPORT [user N] [slot N]"},
        BadStep{"open Show-Cli", "\"Show-Cli\" is not an export name"},
        BadStep{"open ShowCliFormX user", "usage: open EXPORT [user N] [slot N]"},
        BadStep{"open ShowCliFormX utente 2", "open takes \"user N\" and \"slot N\", not \"utente\""},
        BadStep{"open ShowCliFormX slot 99999999999", "slot needs a 32-bit integer, not \"99999999999\""},
        BadStep{"set EditNome", "usage: set NAME VALUE"}, BadStep{"click", "usage: click NAME"},
        BadStep{"answer file", "usage: answer BUTTON, answer file PATH or answer folder PATH"},
        BadStep{"answer Yes No", "usage: answer BUTTON, answer file PATH or answer folder PATH"},
        BadStep{"expect avviso", "unknown message kind \"avviso\" (error, warning, information, "
                                 "confirmation, message)"},
        BadStep{"print DBGrid1 molte", "\"molte\" is not a number of rows"},
        BadStep{"close TClientiForm", "usage: close"},
        BadStep{"wait 1000000", "usage: wait MILLISECONDS (at most 600000)"},
        BadStep{"set X \"aperta", "missing closing double quote"},
        BadStep{"echo ${nessuno}", "${nessuno} is not defined (use --define nessuno=VALUE)"}));

TEST(HostOptions, ReadsTheModesAndTheirSettings) {
    QString error;
    bool help = false;
    const QString here = QDir::currentPath();
    auto options =
        HostOptions::parse({"brivalo-host", "--home", here, "--user", "4", "ShowCliFormX"}, &error, &help);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->mode, HostOptions::Mode::Direct);
    EXPECT_EQ(options->home, QDir::cleanPath(here));
    EXPECT_EQ(options->user, 4);
    EXPECT_EQ(options->slot, 1);
    EXPECT_EQ(options->exportName, "ShowCliFormX");

    options = HostOptions::parse(
        {"brivalo-host", "--script", "a.script", "--timeout", "0", "--define", "x=1=2"}, &error, &help);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->mode, HostOptions::Mode::Script);
    EXPECT_EQ(options->timeoutSeconds, 0);
    EXPECT_EQ(options->defines.value("x"), "1=2");
    EXPECT_TRUE(options->scriptPath.endsWith("/a.script"));

    options = HostOptions::parse({"brivalo-host"}, &error, &help);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->mode, HostOptions::Mode::Menu);

    for (const QStringList& bad :
         {QStringList{"--slot", "2147483648"}, QStringList{"--timeout", "-1"},
          QStringList{"--define", "1x=2"}, QStringList{"A", "B"}, QStringList{"--sconosciuta"}}) {
        EXPECT_FALSE(HostOptions::parse(QStringList{"brivalo-host"} + bad, &error, &help))
            << bad.join(' ').toStdString();
        EXPECT_FALSE(help);
    }
    EXPECT_FALSE(HostOptions::parse({"brivalo-host", "--help"}, &error, &help));
    EXPECT_TRUE(help);
}

TEST(EntryLibrary, LooksBesideTheProgramThenInItsInstallationThenInTheBuild) {
    const QStringList paths = EntryLibrary::candidatePaths("/opt/brivalo/bin");
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths[0], "/opt/brivalo/bin/libbrivalo.so");
    EXPECT_TRUE(paths[1].startsWith("/opt/brivalo/lib")) << paths[1].toStdString();
    EXPECT_TRUE(paths[1].endsWith("/libbrivalo.so.0")) << paths[1].toStdString();
    EXPECT_TRUE(paths[2].contains("/src/entry/libbrivalo.so.")) << paths[2].toStdString();
}

TEST(ExportCatalog, ListsTheSeventeenEntryPointsInOrder) {
    const auto& entries = ExportCatalog::entries();
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries.front().exportName, "ShowCliFormX");
    EXPECT_EQ(entries.front().windowClass, "TClientiForm");
    EXPECT_EQ(entries[3].caption, "Acqusizioni - Ditta:");
    EXPECT_EQ(entries.back().exportName, "ShowExpSpesometro2017FormX");
    QStringList descriptions;
    for (const ExportEntry& entry : entries) {
        EXPECT_TRUE(ExportCatalog::isValidSymbolName(entry.exportName));
        EXPECT_EQ(ExportCatalog::find(entry.exportName), &entry);
        descriptions << entry.description;
    }
    descriptions.removeDuplicates();
    EXPECT_EQ(descriptions.size(), 17) << "each menu entry must be told apart";
    EXPECT_EQ(ExportCatalog::find("ShowNienteX"), nullptr);
}

TEST(HostMenu, ShowsTheWindowsWithTheirExportNamesAsTooltips) {
    HostMenu menu(nullptr, "Libreria non caricata: prova", 5, 2);
    EXPECT_EQ(menu.objectName(), "BrivaloHostMenu");
    auto* list = menu.findChild<QListWidget*>("ListaFunzioni");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 17);
    EXPECT_EQ(list->item(0)->text(), "Gestione clienti");
    EXPECT_EQ(list->item(0)->toolTip(), "ShowCliFormX");
    EXPECT_EQ(list->item(16)->toolTip(), "ShowExpSpesometro2017FormX");
    EXPECT_EQ(menu.findChild<QSpinBox*>("SpinUtente")->value(), 5);
    EXPECT_EQ(menu.findChild<QSpinBox*>("SpinFinestra")->value(), 2);
    EXPECT_FALSE(menu.findChild<QPushButton*>("ButtonApri")->isEnabled())
        << "nothing to open without the library";
}

} // namespace
