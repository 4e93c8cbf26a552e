#include "forms_common/WindowDescription.h"

#include "forms_common/PendingForm.h"

namespace brivalo::forms {

QWidget* makePendingForm(const WindowDescription& description, environment::TTabXForm& environment) {
    return new PendingForm(description.className, description.caption, environment);
}

} // namespace brivalo::forms
