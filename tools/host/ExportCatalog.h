#pragma once
// The library's 17 entry points, in the order the host menu lists them, with the window
// each one opens and the Italian description an office user sees in the menu. The table is
// written at build time from the windows' descriptions in the library (src/entry).

#include <QString>
#include <vector>

namespace brivalo::host {

struct ExportEntry {
    QString exportName;  // "ShowCliFormX"
    QString windowClass; // "TClientiForm"
    QString caption;     // the window's own caption before the company name
    QString description; // the menu's text
};

class ExportCatalog {
public:
    static const std::vector<ExportEntry>& entries();
    /// The entry of an export name, or nullptr when the name is not one of the 17.
    static const ExportEntry* find(const QString& exportName);
    /// Whether a text can be an exported C function name (letters, digits, underscores).
    static bool isValidSymbolName(const QString& name);
};

} // namespace brivalo::host
