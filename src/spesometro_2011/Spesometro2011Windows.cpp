/*
 * Describes the three spesometro windows to the host. Each function builds its WindowDescription
 * once in a function-local static and returns a reference to it. A description carries the export
 * name the host calls, the form class, captions, menu text and window code. It also lists the host
 * parameters passed in, the entries derived at launch and the company settings loaded into the
 * window's store. The factory creates the form.
 */
#include "spesometro_2011/Spesometro2011Windows.h"

#include "customer_supplier_list/CustomerSupplierListWindows.h"
#include "spesometro_2011/TElResNoResForm.h"
#include "spesometro_2011/TElabGruppiForm.h"
#include "spesometro_2011/TExpSpesometroForm.h"

namespace brivalo::spesometro_2011 {

using environment::archivioParameter;
using environment::binDirParameter;
using environment::textSettings;
using forms::WindowDescription;

// The export window reuses the customer/supplier list's derived entries and settings instead of
// declaring its own.
const WindowDescription& esportazioneSpesometroWindow() {
    static const WindowDescription d{.exportName = "ShowExpSpesometroFormX",
                                     .className = "TExpSpesometroForm",
                                     .caption = "Esportazione file e stampa elenchi - Ditta:",
                                     .menuText = "Esportazione file spesometro (art. 21)",
                                     .windowCode = 9,
                                     .hostParameters = {archivioParameter(), binDirParameter()},
                                     .derivedEntries = customer_supplier_list::listExportEntries(),
                                     .companySettings = customer_supplier_list::listExportSettings(),
                                     .factory = &forms::makeForm<TExpSpesometroForm>};
    return d;
}

// Built inside a lambda because its company settings join AUX keys with TBX keys, and a designated
// initializer cannot append the second group. The derived entry supplies
// LogConsolidamentiSpesometro as a path under the Log folder.
const WindowDescription& consolidamentoResNoResWindow() {
    static const WindowDescription d = [] {
        WindowDescription w{
            .exportName = "ShowElResNoResFormX",
            .className = "TElResNoResForm",
            .caption = "Consolidamento elenchi clienti fornitori - Ditta:",
            .menuText = "Consolidamento spesometro residenti e non residenti",
            .windowCode = 5,
            .hostParameters = {archivioParameter(), binDirParameter()},
            .derivedEntries = {{"QND", "LogConsolidamentiSpesometro", "Log\\ConsolidamentiSpesometro.txt"}},
            .companySettings = textSettings("AUX", {"AggregaGruppi", "ImportoSpesometro"})};
        // Appended after the AUX keys, so the order is AggregaGruppi, ImportoSpesometro,
        // NessunaSoglia, SiglaFor2.
        for (const environment::CompanySetting& s : textSettings("TBX", {"NessunaSoglia", "SiglaFor2"}))
            w.companySettings.push_back(s);
        w.factory = &forms::makeForm<TElResNoResForm>;
        return w;
    }();
    return d;
}

// The group window receives only the archive parameter, with no program folder, and its caption is
// the bare design name.
const WindowDescription& elaborazioneGruppiWindow() {
    static const WindowDescription d{
        .exportName = "ShowElabGruppiFormX",
        .className = "TElabGruppiForm",
        .caption = "ElabGruppiForm",
        .menuText = "Elaborazione gruppi di registrazioni",
        .windowCode = 13,
        .hostParameters = {archivioParameter()},
        .companySettings = textSettings("TBX", {"AnnoSpesometroDefault", "ImportoSpesometro", "NessunaSoglia",
                                                "SiglaFor2", "RiconoscimentoCli", "SiglaCli"}),
        .factory = &forms::makeForm<TElabGruppiForm>};
    return d;
}

} // namespace brivalo::spesometro_2011
