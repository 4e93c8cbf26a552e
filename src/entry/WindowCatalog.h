#pragma once
// The 17 windows the host can open: export name, window class, caption, window code
// (the key of its saved position) and what the launch copies into the parameter store.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::entry {

/// A host parameter read from the user's parameters and stored under a new name.
struct HostParameter {
    QString key;
    QString storedAs;
};

/// An entry the launch creates: BinDir + relativePath when relativePath is set, else empty.
struct DerivedEntry {
    QString section;
    QString name;
    QString relativePath;
};

/// A company setting copied from TABX (memo ones into the entry's memo).
struct CompanySetting {
    QString section;
    QString key;
    bool memo = false;
};

struct WindowSpec {
    QString exportName;
    QString className;
    QString caption;
    std::optional<int> windowCode;
    std::vector<HostParameter> hostParameters;
    std::vector<DerivedEntry> derivedEntries;
    std::vector<CompanySetting> companySettings;
};

/// The 17 windows in the order of the exports.
const std::vector<WindowSpec>& windowCatalog();
const WindowSpec* findWindow(const QString& exportName);

} // namespace brivalo::entry
