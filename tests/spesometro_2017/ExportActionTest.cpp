// "Esporta": the request's checks in order, the confirmation, the data check, and the
// four files handed to the writer under the progress window.

#include "spesometro_2017/ExportAction.h"

#include "Spe2017Archive.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::testing::RecordingViews;
using brivalo::testing::Spe2017Archive;
using brivalo::ui::ScriptedUserInterface;

namespace {

// A writer that notes what it was asked to write.
class NotingWriter : public CommunicationFilesWriter {
public:
    // Each call adds one entry of kind, year, period code and the full path that `job.files`
    // builds for that kind, so the list keeps the order in which the writer was called.
    void writeFile(int kind, const CommunicationExport& job) override {
        written << QString("%1 %2 %3 %4")
                       .arg(kind)
                       .arg(job.year)
                       .arg(job.periodCode)
                       .arg(job.files.fullPath(kind));
    }
    // Stays empty when Esporta stops before reaching the writer, which is what the refusal test
    // relies on.
    QStringList written;
};

// The returned request passes every check in checkForExport: a folder, all four names, a numeric
// year, period index 1 within the Esterometro list, an activity type and an intermediary's fiscal
// code. Each case below breaks only what it needs, so the check under test is the first one to
// fail.
ExportRequest completeRequest(const QString& folder) {
    ExportRequest r;
    r.files.folder = folder;
    r.files.names = {"CON.CSV", "CLIFOR.CSV", "FAT.CSV", "FATRIEP.CSV"};
    r.year = "2024";
    r.mode = ExportMode::Esterometro;
    r.periodIndex = 1; // "02 FEB"
    r.header.tipoAttivitaContribuente = "2";
    r.header.cfIncaricato = "RSSMRA80A01H501U";
    return r;
}

} // namespace

// The cases follow the order in which checkForExport runs its checks. Cases that break two things
// at once show that the earlier check's message and field win over the later one.
TEST(ExportRequestTest, ChecksComeInOrderAndPointAtTheirBox) {
    brivalo::testing::TempDir dir;
    const QString folder = brivalo::text::hostPath(dir.path());
    const struct {
        const char* name;
        std::function<void(ExportRequest&)> change;
        const char* message;
        ExportField field;
    } cases[] = {
        {"no folder",
         [](ExportRequest& r) {
             // The year is cleared too, so the folder check is shown to run before the year check.
             r.files.folder.clear();
             r.year.clear();
         },
         "Impostare un percorso files", ExportField::PercorsoFiles},
        {"a name missing", [](ExportRequest& r) { r.files.names[2].clear(); },
         "Attenzione: è necessario impostare un Nome file CF-FAT", ExportField::NomeFileCfFat},
        {"no year",
         [](ExportRequest& r) {
             // A year of one blank space gets the message for a missing year, not the one for an
             // invalid year. The broken period must not be reached, because the year check comes
             // first.
             r.year = " ";
             r.periodIndex = -1;
         },
         "E' necessario impostare l'anno", ExportField::Anno},
        {"a year that is no number", [](ExportRequest& r) { r.year = "20X4"; },
         "E' necessario impostare una anno valido", ExportField::Anno},
        {"year zero", [](ExportRequest& r) { r.year = "0"; }, "E' necessario impostare una anno valido",
         ExportField::Anno},
        {"no period", [](ExportRequest& r) { r.periodIndex = -1; }, "E' necessario impostare il periodo",
         ExportField::Periodo},
        {"a period beyond the mode's list",
         [](ExportRequest& r) {
             // The period index is checked against the list of the chosen mode. Index 12 lies
             // outside the Spesometro list and gets the same message as having no period at all.
             r.mode = ExportMode::Spesometro;
             r.periodIndex = 12;
         },
         "E' necessario impostare il periodo", ExportField::Periodo},
        {"no activity", [](ExportRequest& r) { r.header.tipoAttivitaContribuente.clear(); },
         "E' necessario impostare tipo attività contribuente", ExportField::TipoAttivitaContribuente},
        {"declarant without fiscal code", [](ExportRequest& r) { r.header.dichiaranteDiverso = true; },
         "E' necessario impostare il C.F. Dichiarante", ExportField::CFDichiarante},
        {"declarant without role",
         [](ExportRequest& r) {
             // When dichiaranteDiverso is set, the declarant's fiscal code, role code and activity
             // are checked in that order. Each following case fills one more field, so the next
             // check is the one that fails.
             r.header.dichiaranteDiverso = true;
             r.header.cfDichiarante = "X";
         },
         "E' necessario impostare il Codice carica dichiarante", ExportField::CodiceCarica},
        {"declarant without activity",
         [](ExportRequest& r) {
             r.header.dichiaranteDiverso = true;
             r.header.cfDichiarante = "X";
             r.header.codiceCarica = "1";
         },
         "E' necessario impostare tipo attività dichiarante", ExportField::TipoAttivitaDichiarante},
        {"no intermediary", [](ExportRequest& r) { r.header.cfIncaricato.clear(); },
         "E' necessario impostare il C.F. Incaricato", ExportField::CFIncaricato},
    };
    for (const auto& c : cases) {
        ExportRequest request = completeRequest(folder);
        c.change(request);
        const auto failure = request.checkForExport();
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(failure->field, c.field) << c.name;
    }
    // With dichiaranteDiverso false, the empty declarant fields are not checked and the complete
    // request passes.
    ExportRequest declarant = completeRequest(folder);
    declarant.header.dichiaranteDiverso = false; // its fields are not asked for
    EXPECT_FALSE(declarant.checkForExport());
    // For year 2024 at period index 1, days() ends on 29 February, the month end of a leap year.
    EXPECT_EQ(completeRequest(folder).days()->last, QDate(2024, 2, 29));
}

TEST(ExportActionTest, APassingCheckHandsTheFourFilesToTheWriterInOrder) {
    // The registration on 10 February 2024 falls inside the requested period, so the data check
    // finds something to export.
    Spe2017Archive a;
    a.basics();
    a.registration("1", {2024, 2, 10});
    brivalo::testing::TempDir dir;
    const QString folder = brivalo::text::hostPath(dir.path());
    ScriptedUserInterface ui;
    RecordingViews views;
    NotingWriter writer;
    ExportSettings settings;
    CompanyRecord company{"ROSSI SRL", "01234567897", "01234567897"};
    // Esporta runs the request checks, asks for confirmation, runs the data check and then hands
    // each file to the writer under the progress window.
    const auto result =
        ExportAction(a.transaction(), ui, views).Esporta(completeRequest(folder), settings, company, &writer);
    // No confirmation answer is queued on the scripted interface, and the export still goes ahead,
    // so its default answer accepts.
    EXPECT_EQ(result.outcome, ExportAction::Outcome::Exported);
    // Every file carries year 2024 and period code 102 for this request. Each path joins the
    // folder and the name with a backslash, in kind order 0 to 3.
    EXPECT_EQ(writer.written,
              QStringList({"0 2024 102 " + folder + "\\CON.CSV", "1 2024 102 " + folder + "\\CLIFOR.CSV",
                           "2 2024 102 " + folder + "\\FAT.CSV", "3 2024 102 " + folder + "\\FATRIEP.CSV"}));
    EXPECT_EQ(ui.texts(), QStringList({"Effettuare l'esportazione?", "Esportazione effettuata"}));
    EXPECT_TRUE(views.events.contains("progress Export files"));
    // The step label for the last file counts phase 4 of 4, with "\r" separating the two lines.
    EXPECT_TRUE(views.events.contains("step Esportazione file CF_FATRIEP\r(fase 4 di 4)"));
}

TEST(ExportActionTest, RefusalsDeclinesAndFailedChecksWriteNothing) {
    Spe2017Archive a;
    a.basics();
    brivalo::testing::TempDir dir;
    const QString folder = brivalo::text::hostPath(dir.path());
    ExportSettings settings;
    // An empty CompanyRecord is enough here, because none of these calls write anything.
    CompanyRecord company;
    NotingWriter writer;
    {
        ScriptedUserInterface ui;
        RecordingViews views;
        ExportRequest request = completeRequest(folder);
        // An index of -1 fails the request check: the outcome is Refused, focus goes to the period
        // box, and the first message shown is a warning.
        request.periodIndex = -1;
        const auto result =
            ExportAction(a.transaction(), ui, views).Esporta(request, settings, company, &writer);
        EXPECT_EQ(result.outcome, ExportAction::Outcome::Refused);
        EXPECT_EQ(result.focus, ExportField::Periodo);
        EXPECT_EQ(ui.shown().at(0).kind, brivalo::ui::MessageKind::Warning);
    }
    {
        ScriptedUserInterface ui;
        // With the confirmation answered no, no view events are recorded, so the progress window
        // never opens.
        ui.queueConfirmation(false);
        RecordingViews views;
        EXPECT_EQ(ExportAction(a.transaction(), ui, views)
                      .Esporta(completeRequest(folder), settings, company, &writer)
                      .outcome,
                  ExportAction::Outcome::Declined);
        EXPECT_TRUE(views.events.isEmpty());
    }
    {
        ScriptedUserInterface ui; // an empty period: the check shows its summary and stops
        RecordingViews views;
        EXPECT_EQ(ExportAction(a.transaction(), ui, views)
                      .Esporta(completeRequest(folder), settings, company, &writer)
                      .outcome,
                  ExportAction::Outcome::CheckFailed);
        // The failed data check shows exactly one summary.
        EXPECT_EQ(views.summaries.size(), 1u);
    }
    // None of the three blocks above reached the writer.
    EXPECT_TRUE(writer.written.isEmpty());

    // The registration is added so that the data check, which failed just above, is not what stops
    // this call. With a null writer the outcome is NotAvailable, and the last text shown is
    // kNotAvailable.
    a.registration("1", {2024, 2, 10});
    ScriptedUserInterface ui;
    RecordingViews views;
    EXPECT_EQ(ExportAction(a.transaction(), ui, views)
                  .Esporta(completeRequest(folder), settings, company, nullptr)
                  .outcome,
              ExportAction::Outcome::NotAvailable);
    EXPECT_EQ(ui.texts().last(), ExportAction::kNotAvailable);
}
