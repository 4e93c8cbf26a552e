/*
 * Describes the two list windows for the host. Each description is built on the first call and
 * kept in a function-local static. The consolidation window takes its host parameters, company
 * settings and extra derived entries from the list parameter bindings. The export window uses the
 * archive and bin-folder parameters, together with the entries and settings that every export of
 * the lists shares.
 */
#include "customer_supplier_list/CustomerSupplierListWindows.h"

#include "customer_supplier_list/EcfLayouts.h"
#include "customer_supplier_list/ListParameters.h"
#include "customer_supplier_list/TElCliForForm.h"
#include "customer_supplier_list/TExpStForm.h"

namespace brivalo::customer_supplier_list {

using environment::archivioParameter;
using environment::binDirParameter;
using forms::WindowDescription;

std::vector<environment::DerivedEntry> listExportEntries() {
    // The LST entry points ReportElCliFor at Report\ElCliFor.LST; the AUX Anno entry carries an
    // empty value.
    return {{"LST", "ReportElCliFor", "Report\\ElCliFor.LST"}, {"AUX", "Anno", ""}};
}

std::vector<environment::CompanySetting> listExportSettings() {
    // Text settings of the TBX group: PercorsoFileECF, then the declarant keys in their order,
    // then INTERMEDIARIOIMPEGNOPRES.
    return environment::textSettings("TBX", QStringList{"PercorsoFileECF"} + ecf::declarantKeys() +
                                                QStringList{"INTERMEDIARIOIMPEGNOPRES"});
}

const WindowDescription& consolidamentoElenchiWindow() {
    // The lambda runs once, on the first call, and every later call returns the same description.
    static const WindowDescription d = [] {
        const auto& bindings = ListParameters::bindings();
        WindowDescription w{.exportName = "ShowElCFFormX",
                            .className = "TElCliForForm",
                            .caption = TElCliForForm::kDesignCaption,
                            .menuText = "Consolidamento elenchi clienti fornitori",
                            .windowCode = 5,
                            .hostParameters = bindings.hostParameters(),
                            .derivedEntries = {{"AUX", "Anno", ""}},
                            .companySettings = bindings.companySettings(),
                            .factory = &forms::makeForm<TElCliForForm>};
        // The bindings' derived entries are appended after the AUX Anno entry, so that entry
        // always comes first.
        for (const environment::DerivedEntry& entry : bindings.derivedEntries())
            w.derivedEntries.push_back(entry);
        return w;
    }();
    return d;
}

const WindowDescription& esportazioneElenchiWindow() {
    static const WindowDescription d{.exportName = "ShowExpStFormX",
                                     .className = "TExpStForm",
                                     .caption = TExpStForm::kDesignCaption,
                                     .menuText = "Esportazione file e stampa elenchi clienti fornitori",
                                     .windowCode = 9,
                                     .hostParameters = {archivioParameter(), binDirParameter()},
                                     .derivedEntries = listExportEntries(),
                                     .companySettings = listExportSettings(),
                                     .factory = &forms::makeForm<TExpStForm>};
    return d;
}

} // namespace brivalo::customer_supplier_list
