#pragma once
// The stand-in host's menu: the library's windows as an office user sees them in the suite,
// with the user number and window slot to pass, opened with a button or a double click.

#include <QWidget>

class QLabel;
class QListWidget;
class QSpinBox;

namespace brivalo::host {

class WindowLauncher;

class HostMenu : public QWidget {
    Q_OBJECT
public:
    /// launcher may be nullptr when the library could not be loaded; libraryStatus says why.
    HostMenu(WindowLauncher* launcher, const QString& libraryStatus, qint32 user, qint32 slot,
             QWidget* parent = nullptr);

private:
    void openSelected();

    WindowLauncher* m_launcher;
    QListWidget* m_list;
    QSpinBox* m_user;
    QSpinBox* m_slot;
    QLabel* m_status;
};

} // namespace brivalo::host
