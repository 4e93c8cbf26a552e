#include "WindowLauncher.h"

#include "DialogMonitor.h"
#include "EntryLibrary.h"
#include "SlotRegistration.h"

#include <QApplication>
#include <QSet>

namespace brivalo::host {

WindowLauncher::WindowLauncher(EntryLibrary& library, DialogMonitor& monitor, QString hostFolder)
    : m_library(library), m_monitor(monitor), m_hostFolder(std::move(hostFolder)) {}

LaunchResult WindowLauncher::launch(const QString& exportName, std::int32_t user, std::int32_t slot) {
    LaunchResult result;
    const EntryLibrary::EntryPoint entry = m_library.entryPoint(exportName, &result.error);
    if (!entry)
        return result;

    result.warning = SlotRegistration(SlotRegistration::userDatabaseOf(m_hostFolder)).ensureSlot(slot);

    QSet<QWidget*> visibleBefore;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            visibleBefore.insert(widget);
    QList<QPointer<QWidget>> shown;
    const auto connection = QObject::connect(&m_monitor, &DialogMonitor::windowShown, [&](QWidget* window) {
        if (!visibleBefore.contains(window) && !shown.contains(window))
            shown.append(window);
    });
    result.returned = entry(user, slot);
    result.called = true;
    QObject::disconnect(connection);

    for (const QPointer<QWidget>& window : shown)
        if (window && window->isVisible())
            result.windows.append(window);
    return result;
}

} // namespace brivalo::host
