#pragma once
// Runs a parsed script against the library's windows, as a user would drive them.
//
// Modal dialogs run nested event loops: a click whose handler opens a message box blocks
// inside exec() until the box is closed. The runner therefore runs its steps in frames: the
// first frame starts from the application's event loop; when a modal dialog appears (the
// DialogMonitor reports it) and its own exec() loop is running, a new frame starts inside
// that loop and takes the next steps, until that dialog is no longer visible; then it
// returns, exec() returns to the code that opened the dialog, and the outer frame goes on.
// While a modal dialog is open every step must address it.
//
// The run ends with exit code 0 when every step was done and all windows closed, or 2 after
// the first step that cannot be done ("ERROR line N: reason"); the application's event loops
// are then left and finishRun() closes what is still open.

#include "ScriptParser.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace brivalo::host {

class DialogMonitor;
class Transcript;
class Watchdog;
class WindowLauncher;

struct ScriptRunnerSettings {
    qint32 defaultUser = 1;
    qint32 defaultSlot = 1;
    int timeoutSeconds = 60; // 0: no watchdog
};

class ScriptRunner : public QObject {
    Q_OBJECT
public:
    ScriptRunner(std::vector<ScriptStep> steps, WindowLauncher& launcher, DialogMonitor& monitor,
                 Transcript& transcript, ScriptRunnerSettings settings);
    ~ScriptRunner() override;

    /// Schedules the first frame; run the application's event loop afterwards. The loop is
    /// left with exit code 0 or 2 when the run ends.
    void start();
    /// After the event loop returned: closes and deletes every window still open, answering
    /// any dialog their closing shows with a refusal.
    void finishRun();
    int exitCode() const { return m_exitCode; }

private:
    void runFrame(QWidget* owner);
    void tryStartDialogFrame(const QPointer<QWidget>& dialog, int shownAtLoopLevel);
    void execute(const ScriptStep& step);
    void endCleanly();
    void fail(const QString& reason);
    void onDialogShown(QWidget* dialog, int loopLevel);
    void onWindowShown(QWidget* window);
    void onWatchdogExpired();

    void doOpen(const ScriptStep& step);
    void doSet(const ScriptStep& step);
    void doClick(const ScriptStep& step);
    void doAnswer(const ScriptStep& step);
    void doExpect(const ScriptStep& step);
    void doPrint(const ScriptStep& step);
    void doClose();
    void doSelect(const ScriptStep& step);
    void doWait(const ScriptStep& step);

    /// Where a control named by a step is searched: the open modal dialog, else the current window.
    QWidget* scopeFor(QString* error) const;
    QString notFound(const QString& name, const QWidget& scope) const;
    void rememberWindow(QWidget* window);
    QList<QWidget*> openWindows() const;

    std::vector<ScriptStep> m_steps;
    size_t m_next = 0;
    int m_line = 0; // line of the step being run, for error reports
    WindowLauncher& m_launcher;
    DialogMonitor& m_monitor;
    Transcript& m_transcript;
    ScriptRunnerSettings m_settings;
    std::unique_ptr<Watchdog> m_watchdog;

    QPointer<QWidget> m_current;
    QList<QPointer<QWidget>> m_windows; // windows seen, in the order they appeared
    QList<QWidget*> m_dialogFrames;     // modal windows that have a frame running
    int m_opening = 0;                  // inside "open": the launcher collects new windows
    int m_messagesChecked = 0;          // messages shown when "expect" last checked
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace brivalo::host
