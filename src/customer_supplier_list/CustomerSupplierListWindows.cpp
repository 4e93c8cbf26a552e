#include "customer_supplier_list/CustomerSupplierListWindows.h"

#include "customer_supplier_list/TElCliForForm.h"
#include "customer_supplier_list/TExpStForm.h"

namespace brivalo::customer_supplier_list {

using environment::archivioParameter;
using environment::binDirParameter;
using forms::WindowDescription;

std::vector<environment::DerivedEntry> listExportEntries() {
    return {{"LST", "ReportElCliFor", "Report\\ElCliFor.LST"}, {"AUX", "Anno", ""}};
}

std::vector<environment::CompanySetting> listExportSettings() {
    return environment::textSettings(
        "TBX", {"PercorsoFileECF", "SOGGDITTACF", "SOGGDITTAPI", "SOGGDITTADENOMINAZIONE",
                "SOGGDITTACOMUNESEDE", "SOGGDITTAPROVINCIASEDE", "SOGGDITTACOGNOME", "SOGGDITTANOME",
                "SOGGDITTASESSO", "SOGGDITTADATANASCITA", "SOGGDITTACOMUNESTATONASCITA",
                "SOGGDITTAPROVINCIANASCITA", "INTERMEDIARIOCF", "INTERMEDIARIOISCRCAF",
                "INTERMEDIARIODATAIMPEGNO", "INTERMEDIARIOIMPEGNOPRES", "OBBLIGATOCF"});
}

const WindowDescription& consolidamentoElenchiWindow() {
    static const WindowDescription d{
        .exportName = "ShowElCFFormX",
        .className = "TElCliForForm",
        .caption = "Consolidamento elenchi clienti fornitori - Ditta:",
        .menuText = "Consolidamento elenchi clienti fornitori",
        .windowCode = 5,
        .hostParameters = {archivioParameter(), binDirParameter()},
        .derivedEntries = {{"AUX", "Anno", ""}, {"QND", "LogConsolidamenti", "Log\\Consolidamenti.txt"}},
        .companySettings = environment::textSettings("QND", {"RiconoscimentoCli", "SiglaCli", "CAUSALE1",
                                                             "CAUSALE2", "RiconoscimentoFor", "SiglaFor"}),
        .factory = &forms::makeForm<TElCliForForm>};
    return d;
}

const WindowDescription& esportazioneElenchiWindow() {
    static const WindowDescription d{.exportName = "ShowExpStFormX",
                                     .className = "TExpStForm",
                                     .caption = "Esportazione file e stampa elenchi - Ditta:",
                                     .menuText = "Esportazione file e stampa elenchi clienti fornitori",
                                     .windowCode = 9,
                                     .hostParameters = {archivioParameter(), binDirParameter()},
                                     .derivedEntries = listExportEntries(),
                                     .companySettings = listExportSettings(),
                                     .factory = &forms::makeForm<TExpStForm>};
    return d;
}

} // namespace brivalo::customer_supplier_list
