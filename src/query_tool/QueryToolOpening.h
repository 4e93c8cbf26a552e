#pragma once
// What the query tool is handed when a window opens it: the archive the window works on
// (its connection string, with the library's connection parameters), the table, the host's
// BinDir, the user, the company and the archive path from the window's parameter store. An
// empty BinDir or archive path is read from the tool's settings file ("Directory bin",
// "Directory di lavoro" in the company's section, "C:\WINDOWS" when missing there too).

#include "query_tool/QueryToolRequest.h"

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::query_tool {

inline constexpr const char* kSettingsDefaultFolder = "C:\\WINDOWS";

/// The request of a window's environment on archive 1.
QueryToolRequest requestFromEnvironment(environment::TTabXForm& environment, const QString& table);
/// The request with its empty BinDir and archive path taken from quandor.ini.
QueryToolRequest withSettingsFallbacks(QueryToolRequest request);

} // namespace brivalo::query_tool
