#pragma once
// The window of this folder as the host opens it: the 2017 spesometro and esterometro.

#include "forms_common/WindowDescription.h"

namespace brivalo::spesometro_2017 {

const forms::WindowDescription& esportazioneSpesometro2017Window(); // ShowExpSpesometro2017FormX

} // namespace brivalo::spesometro_2017
