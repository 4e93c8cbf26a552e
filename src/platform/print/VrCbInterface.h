#pragma once
// The calls between the library and the print module "VrCb", a separate shared library
// loaded by name when something is printed, called once and unloaded (PrintLibrary.h).
// Both sides include this header; nothing else of either crosses the boundary.
//
// Rows and the environment cross as small tables of functions over the caller's own
// objects. Texts are UTF-8 and zero-terminated; a text a function returns stays valid
// until the next call of a function of the same table. The calls are synchronous: the
// module returns when its preview, its PDF or its designer is done.
//
// A failure inside an entry point leaves it as a std::exception whose what() is the
// cause in Italian (UTF-8); the caller catches it and tells the user.

#include <cstdint>

extern "C" {

/// Rows handed to the module: field names and the values as text, as the window shows them.
struct VrCbRows {
    void* context;
    int32_t (*fieldCount)(void* context);
    const char* (*fieldName)(void* context, int32_t field);
    int32_t (*rowCount)(void* context);
    const char* (*text)(void* context, int32_t row, int32_t field);
};

/// The environment as the module reads it: a value of the parameter store by name
/// ("TitoloStampa", "NomeReport", ...), "" when the store has no such entry.
struct VrCbEnvironment {
    void* context;
    const char* (*value)(void* context, const char* name);
};

/// "ShowVrCb11FormD" (rows of a query) and "ShowVrCb11MemFormD" (any other data set): the
/// rows and the address of the variable holding the environment.
using VrCbShowRows = void (*)(const VrCbRows* rows, const VrCbEnvironment* const* environment);
/// "ShowVrCb11UniFormD": user number, 0 and the grid's parameter block (ParameterBlock.h).
using VrCbShowBlock = void (*)(int32_t user, int32_t reserved, const char* block);
/// "ShowVRCb11VTMemFormD": the page table (NUMEROPAGINA, TITOLO), the address of the
/// variable holding the page contents (keyed by NUMEROPAGINA) and the environment handle.
using VrCbShowPages = void (*)(const VrCbRows* pages, const VrCbRows* const* contents,
                               const VrCbEnvironment* const* environment);
}

namespace brivalo::print {

inline constexpr const char* kModuleName = "VrCb";
inline constexpr const char* kEntryRowsOfQuery = "ShowVrCb11FormD";
inline constexpr const char* kEntryRowsOfDataSet = "ShowVrCb11MemFormD";
inline constexpr const char* kEntryParameterBlock = "ShowVrCb11UniFormD";
inline constexpr const char* kEntryPages = "ShowVRCb11VTMemFormD";

} // namespace brivalo::print
