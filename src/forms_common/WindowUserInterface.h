#pragma once
// The user interface of a window the host opened: the Qt message boxes and dialogs, and
// the year question through the library's input dialog on the window's environment
// (which also leaves the answer in the store entry "Anno", as that dialog does).

#include "platform/ui/QtUserInterface.h"

namespace brivalo::forms {

class WindowUserInterface : public ui::QtUserInterface {
public:
    /// The input dialog over the window this interface is attached to; Cancel before that.
    std::optional<QString> askYear() override;
};

} // namespace brivalo::forms
