#include "forms_common/ExportFolder.h"

#include "environment/TTabXForm.h"
#include "platform/text/HostPath.h"

namespace brivalo::forms {

std::optional<QString> choosePercorsoFileEcf(environment::TTabXForm& environment) {
    const std::optional<QString> chosen =
        environment.ui().existingFolder("Selezione Percorso", environment.GetV(kPercorsoFileEcf));
    if (!chosen)
        return std::nullopt;
    const QString folder = text::withTrailingBackslash(*chosen);
    environment.SetV(kPercorsoFileEcf, folder);
    // A path must come back as chosen: it is stored as typed, apostrophes included.
    if (!environment.SettaValoreTabX(kPercorsoFileEcf, folder, false,
                                     environment::TTabXForm::TabXText::AsTyped))
        environment.ui().warning("Impossibile settare il percorso del file ECF");
    return environment.GetV(kPercorsoFileEcf);
}

} // namespace brivalo::forms
