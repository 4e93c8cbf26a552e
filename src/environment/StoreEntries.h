#pragma once
// What the launch of a window puts into its environment's parameter store before the
// window opens: the user's host parameters under the names the window reads, entries
// derived from the host's program folder, and company settings copied from TABX.

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::environment {

/// A host parameter read from the user's parameters and stored under a new name ("QND").
struct HostParameter {
    QString key;
    QString storedAs;
};

/// An entry the launch creates: BinDir + relativePath when relativePath is set, else empty.
struct DerivedEntry {
    QString section;
    QString name;
    QString relativePath;

    /// The entry's value for a program folder (host form, ending with a backslash).
    QString valueFor(const QString& binDir) const {
        return relativePath.isEmpty() ? QString() : binDir + relativePath;
    }
};

/// A company setting copied from TABX (memo ones into the entry's memo).
struct CompanySetting {
    QString section;
    QString key;
    bool memo = false;
};

/// The name a window reads an entry by (GetV).
inline QString storeName(const HostParameter& p) {
    return p.storedAs;
}
inline QString storeName(const DerivedEntry& d) {
    return d.name;
}
inline QString storeName(const CompanySetting& s) {
    return s.key;
}

/// The host parameters the windows read: the archive's path, the program folder, the working folder.
inline HostParameter archivioParameter() {
    return {"Archivio", "Archivio"};
}
inline HostParameter binDirParameter() {
    return {"Directory bin", "BinDir"};
}
inline HostParameter lavoroParameter() {
    return {"Directory di lavoro", "DirectoryDiLavoro"};
}

/// Text settings of one section, in the order given.
std::vector<CompanySetting> textSettings(const QString& section, const QStringList& keys);
/// A memo setting.
inline CompanySetting memoSetting(const QString& section, const QString& key) {
    return {section, key, true};
}

} // namespace brivalo::environment
