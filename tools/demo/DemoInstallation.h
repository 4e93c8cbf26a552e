#pragma once
// A complete demo installation in a folder: the host program folder with its user
// database (users, host parameters, function log), Log/ and Report/; for each company a
// working folder with the host's Paradox tables and a company archive with the host's
// tables, the company settings and the archive tables (empty, ready for the acquisition);
// and the agenda archive of the contact product.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace brivalo::demo {

struct DemoOptions {
    QString output;           // native folder, created when missing
    int registrations = 2000; // journal registrations of the first company
    uint64_t seed = 20240131;
    int companies = 2;
};

struct DemoSummary {
    QString hostFolder;         // native
    QStringList archives;       // native paths of the company archives
    QStringList workingFolders; // native working folders
    qint64 registrations = 0;
    qint64 lines = 0;
};

class DemoInstallation {
public:
    /// Builds the installation; an existing one in the folder is replaced. Throws
    /// std::runtime_error with an Italian message when something cannot be written.
    static DemoSummary create(const DemoOptions& options,
                              const std::function<void(const QString&)>& progress = {});
};

} // namespace brivalo::demo
