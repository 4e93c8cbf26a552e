/*
 * Describes the 2013 polyvalent communication window as the host registers it. The description
 * gives its entry name, class, caption, menu text, code, host parameters, the customer-supplier
 * list's export entries and the TBX company settings (PercorsoFileEcf plus the export's own keys),
 * with a factory that builds TExpSpesometro2013Form.
 */
#include "spesometro_2013/Spesometro2013Windows.h"

#include "customer_supplier_list/CustomerSupplierListWindows.h"
#include "forms_common/ExportFolder.h"
#include "spesometro_2013/TExpSpesometro2013Form.h"

namespace brivalo::spesometro_2013 {

using forms::WindowDescription;

const WindowDescription& esportazioneSpesometro2013Window() {
    // Built once on the first call, so every caller shares this one description.
    static const WindowDescription d{
        .exportName = "ShowExpSpesometro2013FormX",
        .className = "TExpSpesometro2013Form",
        .caption = "Esportazione file e stampa elenchi - Ditta:",
        .menuText = "Esportazione spesometro 2013 (comunicazione polivalente)",
        .windowCode = 9,
        .hostParameters = {environment::archivioParameter(), environment::binDirParameter()},
        .derivedEntries = customer_supplier_list::listExportEntries(),
        .companySettings = environment::textSettings("TBX", QStringList{forms::kPercorsoFileEcf} +
                                                                Spesometro2013Settings::keys()),
        .factory = &forms::makeForm<TExpSpesometro2013Form>};
    return d;
}

} // namespace brivalo::spesometro_2013
