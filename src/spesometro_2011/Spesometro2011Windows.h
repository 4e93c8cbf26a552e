#pragma once
// The windows of this folder as the host opens them: the art. 21 export, the consolidation
// of residents and non-residents, and the groups of registrations.

#include "forms_common/WindowDescription.h"

namespace brivalo::spesometro_2011 {

const forms::WindowDescription& esportazioneSpesometroWindow(); // ShowExpSpesometroFormX
const forms::WindowDescription& consolidamentoResNoResWindow(); // ShowElResNoResFormX
const forms::WindowDescription& elaborazioneGruppiWindow();     // ShowElabGruppiFormX

} // namespace brivalo::spesometro_2011
