#pragma once
// The launch every export runs: formatting, environment, user, host parameters,
// derived and empty entries, archive, company settings, window, registration, show.
// Nothing escapes to the host: any failure becomes a message and the call returns 0.

#include <QString>
#include <cstdint>
#include <memory>

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::entry {

/// The host's launch: the window talks to the user through real Qt dialogs.
int32_t launch(const QString& exportName, int32_t user, int32_t slot) noexcept;
/// The same launch with the window's user interface given (the window owns it): tests pass
/// a scripted one and answer the window's questions directly.
int32_t launch(const QString& exportName, int32_t user, int32_t slot,
               std::unique_ptr<ui::UserInterface> userInterface) noexcept;

} // namespace brivalo::entry
