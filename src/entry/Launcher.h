#pragma once
// The launch every export runs: formatting, environment, user, host parameters,
// derived and empty entries, archive, company settings, window, registration, show.
// Nothing escapes to the host: any failure becomes a message and the call returns 0.

#include <QString>
#include <cstdint>

namespace brivalo::entry {

int32_t launch(const QString& exportName, int32_t user, int32_t slot) noexcept;

} // namespace brivalo::entry
