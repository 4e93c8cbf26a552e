#include "forms_common/FormCaption.h"

#include "environment/TTabXForm.h"

namespace brivalo::forms {

QString composeCaption(const QString& designCaption, const environment::TTabXForm& environment) {
    return designCaption + " " + environment.GetDitta() + " - Utente: " + environment.GetNomeUser();
}

} // namespace brivalo::forms
