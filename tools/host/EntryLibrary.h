#pragma once
// The library loaded at run time, as the accounting suite loads it: dlopen by path and
// each entry point looked up by name. The library stays loaded for the life of the
// process, because the windows it creates (and the Qt types it registers) outlive any
// scope of the host.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace brivalo::host {

class EntryLibrary {
public:
    using EntryPoint = std::int32_t (*)(std::int32_t user, std::int32_t slot);

    EntryLibrary() = default;
    EntryLibrary(const EntryLibrary&) = delete;
    EntryLibrary& operator=(const EntryLibrary&) = delete;

    /// Loads the library; false with the loader's reason in *error.
    bool load(const QString& path, QString* error);
    bool isLoaded() const { return m_handle != nullptr; }
    const QString& path() const { return m_path; }

    /// The exported function of that name; nullptr with the reason in *error.
    EntryPoint entryPoint(const QString& name, QString* error) const;

    /// Where the library is looked for, in order, for a program in `programFolder`: beside
    /// the program (libbrivalo.so), in the library folder of the installation the program
    /// belongs to (bin/../lib/libbrivalo.so.<version>), then in the build the host was built in.
    static QStringList candidatePaths(const QString& programFolder);
    /// The first candidate that exists (else the first) for this program. Needs the
    /// application object.
    static QString defaultPath();

private:
    void* m_handle = nullptr;
    QString m_path;
};

} // namespace brivalo::host
