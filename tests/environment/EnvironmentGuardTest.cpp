// The guard every database step of the environment runs through, and the table that binds
// an engine's parameters to the store entries of its window's launch.
#include "environment/EnvironmentGuard.h"
#include "environment/ParameterBindings.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using environment::EnvironmentGuard;

namespace {

class EnvironmentGuardTest : public ::testing::Test {
protected:
    QString logText() const {
        QFile file(dir.file("Log/Brivalo.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    brivalo::testing::TempDir dir;
    ui::ScriptedUserInterface ui;
    EnvironmentGuard guard{environment::TechnicalLog(text::hostPath(dir.path()) + "\\"), ui};
};

} // namespace

TEST_F(EnvironmentGuardTest, CompletedStepsLeaveNoTrace) {
    int done = 0;
    EXPECT_TRUE(guard.run("passo", [&] { ++done; }));
    EXPECT_EQ(guard.valueOr("valore", 0, [] { return 7; }), 7);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(EnvironmentGuardTest, AFailureBecomesALogLineAndTheNoticeItNames) {
    const firebird::Error lockConflict("lock conflict on no wait transaction", 335544345, -901);
    struct Case {
        const char* name;
        std::optional<EnvironmentGuard::Notice> notice;
        bool fromDatabase;
        QStringList shown;
    } cases[] = {
        {"LogOnly", std::nullopt, true, {}},
        {"Message",
         EnvironmentGuard::Notice{ui::MessageKind::Warning, "Record in uso"},
         true,
         {"Record in uso"}},
        {"MessageWithTheDatabasesExplanation",
         EnvironmentGuard::Notice{ui::MessageKind::Error, "Non riuscito", true},
         true,
         {"Non riuscito\n" + lockConflict.userMessage()}},
        {"OtherErrorsHaveNoExplanation",
         EnvironmentGuard::Notice{ui::MessageKind::Error, "Non riuscito", true},
         false,
         {"Non riuscito"}},
    };
    for (const Case& c : cases) {
        ui.clear();
        auto fail = [&] {
            if (c.fromDatabase)
                throw lockConflict;
            throw std::runtime_error("file mancante");
        };
        const bool done = c.notice ? guard.run(c.name, *c.notice, fail) : guard.run(c.name, fail);
        EXPECT_FALSE(done) << c.name;
        EXPECT_EQ(ui.texts(), c.shown) << c.name;
        if (c.notice && !ui.shown().empty()) {
            EXPECT_EQ(ui.shown().front().kind, c.notice->kind) << c.name;
        }
        EXPECT_TRUE(logText().contains(
            QString(c.name) + ": " + (c.fromDatabase ? lockConflict.technical() : QString("file mancante"))))
            << c.name;
    }
    EXPECT_EQ(
        guard.valueOr("valore", QString("nessuno"), []() -> QString { throw std::runtime_error("no"); }),
        "nessuno");
}

namespace {

struct RunParameters {
    QString archive;
    QString log;
    QString code;
    QString notes;
};

const environment::ParameterBindings<RunParameters>& runBindings() {
    static const environment::ParameterBindings<RunParameters> table = {
        {&RunParameters::archive, environment::archivioParameter()},
        {&RunParameters::log, environment::DerivedEntry{"AUX", "LogProva", "Log\\Prova.txt"}},
        {&RunParameters::code, environment::CompanySetting{"TBX", "Codice"}},
        {&RunParameters::notes, environment::memoSetting("TBX", "Note")},
    };
    return table;
}

// What GetV answers, for the store reader.
struct FakeStore {
    QString GetV(const QString& name) const { return "<" + name + ">"; }
};

} // namespace

TEST(ParameterBindings, OneTableGivesTheLaunchEntriesAndTheValues) {
    const auto& table = runBindings();
    ASSERT_EQ(table.hostParameters().size(), 1u);
    EXPECT_EQ(table.hostParameters()[0].key, "Archivio");
    ASSERT_EQ(table.derivedEntries().size(), 1u);
    EXPECT_EQ(table.derivedEntries()[0].valueFor("C:\\HOST\\"), "C:\\HOST\\Log\\Prova.txt");
    ASSERT_EQ(table.companySettings().size(), 2u);
    EXPECT_EQ(table.companySettings()[0].key, "Codice");
    EXPECT_FALSE(table.companySettings()[0].memo);
    EXPECT_TRUE(table.companySettings()[1].memo);

    RunParameters fromStore;
    table.fillFromStore(fromStore, FakeStore());
    EXPECT_EQ(fromStore.archive, "<Archivio>");
    EXPECT_EQ(fromStore.log, "<LogProva>");
    EXPECT_EQ(fromStore.code, "<Codice>");
    EXPECT_EQ(fromStore.notes, "<Note>");

    RunParameters bySource;
    table.fill(bySource,
               environment::Overloaded{
                   [](const environment::HostParameter& p) { return "host " + p.key; },
                   [](const environment::DerivedEntry& d) { return d.valueFor("C:\\HOST\\"); },
                   [](const environment::CompanySetting& s) { return (s.memo ? "memo " : "text ") + s.key; },
               });
    EXPECT_EQ(bySource.archive, "host Archivio");
    EXPECT_EQ(bySource.log, "C:\\HOST\\Log\\Prova.txt");
    EXPECT_EQ(bySource.code, "text Codice");
    EXPECT_EQ(bySource.notes, "memo Note");
}
