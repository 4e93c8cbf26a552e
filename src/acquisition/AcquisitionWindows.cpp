#include "acquisition/AcquisitionWindows.h"

#include "acquisition/AcquisitionParameters.h"
#include "acquisition/TAcquisizForm.h"
#include "acquisition/TAltreAcqForm.h"
#include "acquisition/TAnnElabForm.h"

namespace brivalo::acquisition {

using forms::WindowDescription;

const WindowDescription& acquisizioniWindow() {
    static const WindowDescription d{.exportName = "ShowAcquisizFormX",
                                     .className = "TAcquisizForm",
                                     .caption = "Acqusizioni - Ditta:",
                                     .menuText = "Acquisizioni dalla contabilità",
                                     .windowCode = 4,
                                     .hostParameters = AcquisitionParameters::bindings().hostParameters(),
                                     .derivedEntries = AcquisitionParameters::bindings().derivedEntries(),
                                     .companySettings = AcquisitionParameters::bindings().companySettings(),
                                     .factory = &forms::makeForm<TAcquisizForm>};
    return d;
}

const WindowDescription& annullamentoDatiWindow() {
    static const WindowDescription d{.exportName = "ShowAnnElabFormX",
                                     .className = "TAnnElabForm",
                                     .caption = "Annullamento dati - Ditta:",
                                     .menuText = "Annullamento dati",
                                     .windowCode = 7,
                                     .hostParameters = {environment::archivioParameter()},
                                     .companySettings =
                                         environment::textSettings("TBX", {"AnnoSpesometroDefault"}),
                                     .factory = &forms::makeForm<TAnnElabForm>};
    return d;
}

const WindowDescription& altreAcquisizioniWindow() {
    static const WindowDescription d{
        .exportName = "ShowAltreAcqFormX",
        .className = "TAltreAcqForm",
        .caption = "Altre acquisizioni - Ditta:",
        .menuText = "Altre acquisizioni",
        .windowCode = 10,
        .hostParameters = {environment::archivioParameter(), environment::lavoroParameter()},
        .factory = &forms::makeForm<TAltreAcqForm>};
    return d;
}

} // namespace brivalo::acquisition
