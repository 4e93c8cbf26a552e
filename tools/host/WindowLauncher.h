#pragma once
// Opens one of the library's windows the way the suite does: makes sure the window slot's
// row exists in the function log, calls the entry point with the user number and the slot,
// and reports which new top-level windows the call showed.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace brivalo::host {

class DialogMonitor;
class EntryLibrary;

struct LaunchResult {
    bool called = false;              // the entry point was found and called
    QString error;                    // why it was not called
    std::optional<QString> warning;   // the function log could not be prepared
    std::int32_t returned = 0;        // what the entry point returned
    QList<QPointer<QWidget>> windows; // new top-level windows, in the order shown
};

class WindowLauncher {
public:
    /// hostFolder: the folder holding user/user.fdb.
    WindowLauncher(EntryLibrary& library, DialogMonitor& monitor, QString hostFolder);

    /// Calls the export; modal dialogs the call shows run inside it.
    LaunchResult launch(const QString& exportName, std::int32_t user, std::int32_t slot);

private:
    EntryLibrary& m_library;
    DialogMonitor& m_monitor;
    QString m_hostFolder;
};

} // namespace brivalo::host
