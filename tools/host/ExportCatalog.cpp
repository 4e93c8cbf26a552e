#include "ExportCatalog.h"

#include <QRegularExpression>

namespace brivalo::host {

const std::vector<ExportEntry>& ExportCatalog::entries() {
    // Written at build time from the windows' descriptions in the library's feature folders.
    static const std::vector<ExportEntry> table = {
#include "HostMenuEntries.inc"
    };
    return table;
}

const ExportEntry* ExportCatalog::find(const QString& exportName) {
    for (const ExportEntry& entry : entries())
        if (entry.exportName == exportName)
            return &entry;
    return nullptr;
}

bool ExportCatalog::isValidSymbolName(const QString& name) {
    static const QRegularExpression pattern("^[A-Za-z_][A-Za-z0-9_]{0,127}$");
    return pattern.match(name).hasMatch();
}

} // namespace brivalo::host
