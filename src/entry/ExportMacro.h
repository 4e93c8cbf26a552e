#pragma once
// How one export of the library is written: an extern "C" function with the host's calling
// convention, taking the user number and the window-slot identifier and returning 0 whatever
// happens. The exports themselves are generated from the windows' descriptions
// (WindowTables.cpp writes Exports.cpp and exports.map into the build tree).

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
