#pragma once
// The windows of this folder as the host opens them: the acquisition from the host's
// accounting, the cancellation of processed data and the other acquisitions.

#include "forms_common/WindowDescription.h"

namespace brivalo::acquisition {

const forms::WindowDescription& acquisizioniWindow();      // ShowAcquisizFormX
const forms::WindowDescription& annullamentoDatiWindow();  // ShowAnnElabFormX
const forms::WindowDescription& altreAcquisizioniWindow(); // ShowAltreAcqFormX

} // namespace brivalo::acquisition
