#include "archive_forms/ArchiveWindows.h"

#include "archive_forms/ArchiveBrowseForms.h"
#include "archive_forms/CompanySettingKeys.h"
#include "archive_forms/TCodIVaForm.h"
#include "archive_forms/TImpDittaForm.h"

namespace brivalo::archive_forms {
namespace {

using environment::archivioParameter;
using environment::binDirParameter;
using environment::lavoroParameter;
using forms::WindowDescription;

// A browse window reads the archive and keeps its grid layouts beside the program.
WindowDescription browseWindow(const QString& exportName, const QString& className, const QString& caption,
                               const QString& menuText, int windowCode, forms::FormFactory factory) {
    return {.exportName = exportName,
            .className = className,
            .caption = caption,
            .menuText = menuText,
            .windowCode = windowCode,
            .hostParameters = {archivioParameter(), binDirParameter()},
            .factory = factory};
}

} // namespace

const WindowDescription& clientiWindow() {
    static const WindowDescription d =
        browseWindow("ShowCliFormX", "TClientiForm", "Gestione clienti - Ditta:", "Gestione clienti", 1,
                     &forms::makeForm<TClientiForm>);
    return d;
}

const WindowDescription& primaNotaWindow() {
    static const WindowDescription d =
        browseWindow("ShowPNotaFormX", "TPNotaForm", "Gestione prima nota - Ditta:", "Gestione prima nota", 2,
                     &forms::makeForm<TPNotaForm>);
    return d;
}

const WindowDescription& fornitoriWindow() {
    static const WindowDescription d =
        browseWindow("ShowFornFormX", "TFornitoriForm", "Gestione fornitori - Ditta:", "Gestione fornitori",
                     3, &forms::makeForm<TFornitoriForm>);
    return d;
}

const WindowDescription& codiciIvaWindow() {
    static const WindowDescription d{
        .exportName = "ShowCodIvaFormX",
        .className = "TCodIVaForm",
        .caption = "Gestione codici IVA - Ditta:",
        .menuText = "Gestione codici IVA",
        .windowCode = 6,
        .hostParameters = {archivioParameter(), binDirParameter(), lavoroParameter()},
        .derivedEntries = {{"AUX", "Codice", ""}},
        // The window opens only when its host table check lets it.
        .factory = [](const WindowDescription&, environment::TTabXForm& environment) -> QWidget* {
            return TCodIVaForm::create(environment);
        }};
    return d;
}

const WindowDescription& impostazioniDittaWindow() {
    static const WindowDescription d{.exportName = "ShowImpDittaFormX",
                                     .className = "TImpDittaForm",
                                     .caption = "Impostazioni ditta - Ditta:",
                                     .menuText = "Impostazioni ditta",
                                     .windowCode = 8,
                                     .hostParameters = {archivioParameter()},
                                     .companySettings = companySettingsOfTheWindow(),
                                     .factory = &forms::makeForm<TImpDittaForm>};
    return d;
}

const WindowDescription& pianoDeiContiWindow() {
    static const WindowDescription d = browseWindow(
        "ShowPContiFormX", "TPContiForm", "Gestione piano dei conti - Ditta:", "Gestione piano dei conti", 11,
        &forms::makeForm<TPContiForm>);
    return d;
}

const WindowDescription& causaliWindow() {
    static const WindowDescription d =
        browseWindow("ShowCauFormX", "TCauForm", "Gestione causali - Ditta:", "Gestione causali", 12,
                     &forms::makeForm<TCauForm>);
    return d;
}

} // namespace brivalo::archive_forms
