/*
 * Runs one export as a fixed sequence in which any step can end it with its own Outcome: the
 * request's checks, the user's confirmation, the data check, the writer's presence, and then the
 * four files written in turn.
 */
#include "spesometro_2017/ExportAction.h"

#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2017/DataCheck.h"

namespace brivalo::spesometro2017 {

ExportAction::Result ExportAction::Esporta(const ExportRequest& request, const ExportSettings& settings,
                                           const CompanyRecord& company, CommunicationFilesWriter* writer) {
    if (const std::optional<CheckFailure> failure = request.checkForExport()) {
        m_ui.warning(failure->message);
        return {Outcome::Refused, failure->field};
    }
    if (!m_ui.confirm("Effettuare l'esportazione?"))
        return {Outcome::Declined};
    // checkForExport has already passed the year and period checks, so days() here and parseYear
    // below both hold a value.
    const PeriodDays days = *request.days();
    if (!DataCheck(m_transaction, settings, m_views).ControlloDati(days))
        return {Outcome::CheckFailed};
    if (!writer) {
        m_ui.information(kNotAvailable);
        return {Outcome::NotAvailable};
    }

    const RegistrationSelection selection(settings, days);
    ExportFileSet files = request.files;
    files.folder = text::withTrailingBackslash(files.folder);
    const CommunicationExport job{
        files,    *parseYear(request.year), request.period()->code, settings, company, request.header,
        selection};
    {
        // The braces end progress's lifetime before the closing message is shown.
        ProgressScope progress(m_views, kProgressTitle);
        static const char* const kSteps[ExportFileSet::kCount] = {
            "Esportazione file CF_CON\r(fase ", "Esportazione file CF_CLIFOR\r(fase ",
            "Esportazione file CF_FAT\r(fase ", "Esportazione file CF_FATRIEP\r(fase "};
        // kind follows the Kind order, CF_CON through CF_FATRIEP, which matches the order of
        // kSteps.
        for (int kind = 0; kind < ExportFileSet::kCount; ++kind) {
            progress.step(phaseStep(kSteps[kind], kind + 1, ExportFileSet::kCount));
            writer->writeFile(kind, job);
        }
    }
    m_ui.information("Esportazione effettuata");
    return {Outcome::Exported};
}

} // namespace brivalo::spesometro2017
