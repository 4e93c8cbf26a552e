#pragma once
// The user interface of a window the host opened: the Qt message boxes and dialogs, and
// the year question through the library's input dialog on the window's environment
// (which also leaves the answer in the store entry "Anno", as that dialog does).

#include "platform/ui/QtUserInterface.h"

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

class WindowUserInterface : public ui::QtUserInterface {
public:
    /// The environment the year question writes into; until it is set the question answers Cancel.
    void setEnvironment(environment::TTabXForm& environment) { m_environment = &environment; }

    std::optional<QString> askYear() override;

private:
    environment::TTabXForm* m_environment = nullptr;
};

} // namespace brivalo::forms
