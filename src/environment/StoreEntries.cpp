#include "environment/StoreEntries.h"

namespace brivalo::environment {

std::vector<CompanySetting> textSettings(const QString& section, const QStringList& keys) {
    std::vector<CompanySetting> settings;
    settings.reserve(size_t(keys.size()));
    for (const QString& key : keys)
        settings.push_back({section, key, false});
    return settings;
}

} // namespace brivalo::environment
