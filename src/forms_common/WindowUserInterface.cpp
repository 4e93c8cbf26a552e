#include "forms_common/WindowUserInterface.h"

#include "forms_common/TKivInXForm.h"
#include "forms_common/WindowSession.h"

namespace brivalo::forms {

std::optional<QString> WindowUserInterface::askYear() {
    WindowSession* session = WindowSession::of(parentWindow());
    if (!session)
        return std::nullopt;
    environment::TTabXForm& environment = session->environment();
    if (!TKivInXForm::askYear(parentWindow(), environment))
        return std::nullopt;
    return environment.GetV("Anno");
}

} // namespace brivalo::forms
