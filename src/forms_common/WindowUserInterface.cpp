#include "forms_common/WindowUserInterface.h"

#include "environment/TTabXForm.h"
#include "forms_common/TKivInXForm.h"

namespace brivalo::forms {

std::optional<QString> WindowUserInterface::askYear() {
    if (!m_environment || !TKivInXForm::askYear(parentWindow(), *m_environment))
        return std::nullopt;
    return m_environment->GetV("Anno");
}

} // namespace brivalo::forms
