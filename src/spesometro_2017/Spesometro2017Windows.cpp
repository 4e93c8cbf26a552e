/*
 * Describes the 2017 export window to the host. It gives the name the host calls it by, its class,
 * caption and menu entry, the archive and work parameters it receives, and the factory that
 * creates a TExpSpesometro2017Form.
 */
#include "spesometro_2017/Spesometro2017Windows.h"

#include "spesometro_2017/TExpSpesometro2017Form.h"

namespace brivalo::spesometro_2017 {

// The 2017 window keeps no saved position: it has no window code.
const forms::WindowDescription& esportazioneSpesometro2017Window() {
    // The description is a function static built on the first call, so every call returns the same
    // object.
    static const forms::WindowDescription d{
        .exportName = "ShowExpSpesometro2017FormX",
        .className = "TExpSpesometro2017Form",
        .caption = "Export spesometro - Ditta:",
        .menuText = "Export spesometro ed esterometro 2017",
        .windowCode = std::nullopt,
        .hostParameters = {environment::archivioParameter(), environment::lavoroParameter()},
        .factory = &forms::makeForm<spesometro2017::TExpSpesometro2017Form>};
    return d;
}

} // namespace brivalo::spesometro_2017
