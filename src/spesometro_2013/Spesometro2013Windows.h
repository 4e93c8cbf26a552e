#pragma once
// The window of this folder as the host opens it: the polyvalent communication of 2013.

#include "forms_common/WindowDescription.h"

namespace brivalo::spesometro_2013 {

const forms::WindowDescription& esportazioneSpesometro2013Window(); // ShowExpSpesometro2013FormX

} // namespace brivalo::spesometro_2013
