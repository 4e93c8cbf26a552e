// A library another library's function is called in (AvviaFunzXDll tests).

#include <cstdint>

namespace {
int32_t g_lastArgument = -1;
}

extern "C" __attribute__((visibility("default"))) void Segnala(int32_t argument) {
    g_lastArgument = argument;
}
extern "C" __attribute__((visibility("default"))) int32_t UltimoArgomento() {
    return g_lastArgument;
}
