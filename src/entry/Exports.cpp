// The library's whole public surface: one function per window, called by the host with
// the user number and the window-slot identifier; each returns 0 whatever happens.

#include "entry/Launcher.h"

#include <cstdint>

#ifdef _WIN32
#define BRIVALO_EXPORT extern "C" __declspec(dllexport)
#define BRIVALO_CALL __stdcall
#else
#define BRIVALO_EXPORT extern "C" __attribute__((visibility("default")))
#define BRIVALO_CALL
#endif

#define BRIVALO_ENTRY(name)                                                                                  \
    BRIVALO_EXPORT int32_t BRIVALO_CALL name(int32_t user, int32_t slot) {                                   \
        return brivalo::entry::launch(#name, user, slot);                                                    \
    }

BRIVALO_ENTRY(ShowCliFormX)
BRIVALO_ENTRY(ShowPNotaFormX)
BRIVALO_ENTRY(ShowFornFormX)
BRIVALO_ENTRY(ShowAcquisizFormX)
BRIVALO_ENTRY(ShowElCFFormX)
BRIVALO_ENTRY(ShowCodIvaFormX)
BRIVALO_ENTRY(ShowAnnElabFormX)
BRIVALO_ENTRY(ShowImpDittaFormX)
BRIVALO_ENTRY(ShowExpStFormX)
BRIVALO_ENTRY(ShowExpSpesometroFormX)
BRIVALO_ENTRY(ShowAltreAcqFormX)
BRIVALO_ENTRY(ShowPContiFormX)
BRIVALO_ENTRY(ShowCauFormX)
BRIVALO_ENTRY(ShowElResNoResFormX)
BRIVALO_ENTRY(ShowElabGruppiFormX)
BRIVALO_ENTRY(ShowExpSpesometro2013FormX)
BRIVALO_ENTRY(ShowExpSpesometro2017FormX)
