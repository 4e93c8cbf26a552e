// Stand-ins for the print module, to test how the library loads and calls it:
//  - FAKE_EMPTY: a library without the entry points;
//  - FAKE_FAILING: entry points that fail inside;
//  - FAKE_RECORDING: entry points that note what they were handed, read back with
//    UltimaChiamata() (the library is linked to stay loaded after the caller unloads it).

#include "platform/print/VrCbInterface.h"

#include <stdexcept>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_EMPTY)

FAKE_EXPORT int NienteDaStampare() {
    return 0;
}

#elif defined(FAKE_FAILING)

FAKE_EXPORT void ShowVrCb11FormD(const VrCbRows*, const VrCbEnvironment* const*) {
    throw std::runtime_error("guasto di prova nella stampa");
}
FAKE_EXPORT void ShowVrCb11MemFormD(const VrCbRows*, const VrCbEnvironment* const*) {
    throw std::runtime_error("guasto di prova nella stampa");
}
FAKE_EXPORT void ShowVrCb11UniFormD(int32_t, int32_t, const char*) {
    throw std::runtime_error("guasto di prova nella stampa");
}
FAKE_EXPORT void ShowVRCb11VTMemFormD(const VrCbRows*, const VrCbRows* const*,
                                      const VrCbEnvironment* const*) {
    throw 42; // not even an exception of the standard library
}

#elif defined(FAKE_RECORDING)

namespace {
std::string g_last;

void noteRows(const char* name, const VrCbRows* rows) {
    g_last += std::string(name) + ":";
    const int fields = rows->fieldCount(rows->context);
    for (int f = 0; f < fields; ++f)
        g_last += std::string(f ? "," : "") + rows->fieldName(rows->context, f);
    const int count = rows->rowCount(rows->context);
    for (int r = 0; r < count; ++r) {
        g_last += "|";
        for (int f = 0; f < fields; ++f)
            g_last += std::string(f ? "," : "") + rows->text(rows->context, r, f);
    }
    g_last += ";";
}

void noteEnvironment(const VrCbEnvironment* const* environment, const char* name) {
    const VrCbEnvironment* e = *environment;
    g_last += std::string(name) + "=" + e->value(e->context, name) + ";";
}
} // namespace

FAKE_EXPORT const char* UltimaChiamata() {
    return g_last.c_str();
}
FAKE_EXPORT void ShowVrCb11FormD(const VrCbRows* rows, const VrCbEnvironment* const* environment) {
    g_last = "ShowVrCb11FormD;";
    noteRows("righe", rows);
    noteEnvironment(environment, "TitoloStampa");
    noteEnvironment(environment, "NomeReport");
}
FAKE_EXPORT void ShowVrCb11MemFormD(const VrCbRows* rows, const VrCbEnvironment* const* environment) {
    g_last = "ShowVrCb11MemFormD;";
    noteRows("righe", rows);
    noteEnvironment(environment, "TitoloStampa");
}
FAKE_EXPORT void ShowVrCb11UniFormD(int32_t user, int32_t reserved, const char* block) {
    g_last = "ShowVrCb11UniFormD;" + std::to_string(user) + ";" + std::to_string(reserved) + ";" + block;
}
FAKE_EXPORT void ShowVRCb11VTMemFormD(const VrCbRows* pages, const VrCbRows* const* contents,
                                      const VrCbEnvironment* const* environment) {
    g_last = "ShowVRCb11VTMemFormD;";
    noteRows("pagine", pages);
    noteRows("contenuti", *contents);
    noteEnvironment(environment, "Intero1");
}

#endif
