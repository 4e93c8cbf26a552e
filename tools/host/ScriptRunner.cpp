#include "ScriptRunner.h"

#include "ApplicationWindows.h"
#include "ControlFinder.h"
#include "ControlInput.h"
#include "ControlPrinter.h"
#include "DialogMonitor.h"
#include "Transcript.h"
#include "Watchdog.h"
#include "WindowLauncher.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace brivalo::host {
namespace {

QString withoutMnemonic(QString text) {
    text.remove(QRegularExpression("&(?!&)"));
    return text.trimmed();
}

/// The names a message box button answers to: its standard name ("Yes", "Ok") and its text.
QStringList namesOf(const QMessageBox& box, QAbstractButton* button) {
    QStringList names;
    const QMetaObject& meta = QMessageBox::staticMetaObject;
    const QMetaEnum buttons = meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
    if (const char* key = buttons.valueToKey(int(box.standardButton(button))))
        names << QString::fromLatin1(key);
    names << withoutMnemonic(button->text());
    return names;
}

/// The dialog's own buttons (not those of dialogs parented to it).
QList<QAbstractButton*> buttonsOf(QWidget& dialog) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->window() == &dialog && button->isVisible())
            buttons << button;
    return buttons;
}

} // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, WindowLauncher& launcher, DialogMonitor& monitor,
                           Transcript& transcript, ScriptRunnerSettings settings)
    : m_steps(std::move(steps)), m_launcher(launcher), m_monitor(monitor), m_transcript(transcript),
      m_settings(settings) {
    connect(&m_monitor, &DialogMonitor::dialogShown, this, &ScriptRunner::onDialogShown);
    connect(&m_monitor, &DialogMonitor::windowShown, this, &ScriptRunner::onWindowShown);
    m_messagesChecked = m_monitor.messageCount();
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::start() {
    if (m_settings.timeoutSeconds > 0)
        m_watchdog = std::make_unique<Watchdog>(
            std::chrono::seconds(m_settings.timeoutSeconds), this, [this] { onWatchdogExpired(); },
            m_transcript);
    QTimer::singleShot(0, this, [this] { runFrame(nullptr); });
}

void ScriptRunner::runFrame(QWidget* owner) {
    QPointer<QWidget> guard(owner);
    if (owner)
        m_dialogFrames.append(owner);
    const auto leave = qScopeGuard([this, owner] {
        if (owner)
            m_dialogFrames.removeOne(owner);
    });
    while (!m_ended) {
        if (owner && (!guard || !guard->isVisible()))
            return;
        if (m_next >= m_steps.size()) {
            if (QWidget* modal = QApplication::activeModalWidget())
                fail("the script ends while a dialog is open: " + DialogMonitor::describe(*modal));
            else if (owner)
                fail("the script ends while a dialog is open: " + DialogMonitor::describe(*owner));
            else
                endCleanly();
            return;
        }
        const ScriptStep& step = m_steps[m_next++];
        m_line = step.line;
        if (m_watchdog)
            m_watchdog->progress();
        execute(step);
    }
}

void ScriptRunner::onDialogShown(QWidget* dialog, int loopLevel) {
    if (m_watchdog)
        m_watchdog->progress();
    QPointer<QWidget> guard(dialog);
    QTimer::singleShot(0, this, [this, guard, loopLevel] { tryStartDialogFrame(guard, loopLevel); });
}

void ScriptRunner::tryStartDialogFrame(const QPointer<QWidget>& dialog, int shownAtLoopLevel) {
    if (!dialog || !dialog->isVisible())
        return;
    if (m_ended) {
        // The run is over: whatever is still asked gets a refusal.
        ApplicationWindows::refuse(*dialog);
        return;
    }
    // Only a dialog whose own exec() loop runs gets a frame; a modal window that is merely shown
    // (a progress window while work goes on) is addressed by the frame that is running.
    if (m_dialogFrames.contains(dialog.data()) || QThread::currentThread()->loopLevel() <= shownAtLoopLevel)
        return;
    runFrame(dialog.data());
}

void ScriptRunner::onWindowShown(QWidget* window) {
    if (m_watchdog)
        m_watchdog->progress();
    if (m_opening > 0 || m_windows.contains(window))
        return;
    rememberWindow(window);
    m_transcript.line(QString("WINDOW %1 %2")
                          .arg(DialogMonitor::nameOf(*window), Transcript::quoted(window->windowTitle())));
}

void ScriptRunner::onWatchdogExpired() {
    if (m_watchdog)
        m_watchdog->acknowledge();
    fail(QString("no progress for %1 s (watchdog; see --timeout)").arg(m_settings.timeoutSeconds));
}

void ScriptRunner::rememberWindow(QWidget* window) {
    m_windows.removeAll(nullptr);
    if (!m_windows.contains(window))
        m_windows.append(window);
}

void ScriptRunner::execute(const ScriptStep& step) {
    const QString& command = step.command;
    if (command == "echo") {
        m_transcript.line(("ECHO " + step.arguments.join(' ')).trimmed());
        return;
    }
    if (command == "wait")
        return doWait(step);
    if (command == "expect")
        return doExpect(step);
    if (command == "answer")
        return doAnswer(step);
    if (command == "set")
        return doSet(step);
    if (command == "click")
        return doClick(step);
    if (command == "print")
        return doPrint(step);

    // The remaining steps act on windows, which a modal dialog blocks.
    if (QWidget* modal = QApplication::activeModalWidget())
        return fail(QString("a dialog is open and \"%1\" does not address it: %2")
                        .arg(command, DialogMonitor::describe(*modal)));
    if (command == "open")
        return doOpen(step);
    if (command == "close")
        return doClose();
    if (command == "select")
        return doSelect(step);
    fail(QString("unknown command \"%1\"").arg(command));
}

void ScriptRunner::doOpen(const ScriptStep& step) {
    const QString& exportName = step.arguments[0];
    qint32 user = m_settings.defaultUser;
    qint32 slot = m_settings.defaultSlot;
    for (qsizetype i = 1; i + 1 < step.arguments.size(); i += 2)
        (step.arguments[i].toLower() == "user" ? user : slot) = step.arguments[i + 1].toInt();

    ++m_opening;
    const LaunchResult launch = m_launcher.launch(exportName, user, slot);
    --m_opening;
    if (m_ended)
        return;
    if (!launch.called)
        return fail(launch.error);
    if (launch.warning)
        std::fprintf(stderr, "brivalo-host: avviso: %s\n", qPrintable(*launch.warning));
    if (launch.returned != 0)
        m_transcript.line(QString("RESULT %1 %2").arg(exportName).arg(launch.returned));
    if (launch.windows.isEmpty()) {
        m_transcript.line("NOWINDOW " + exportName);
        return;
    }
    for (qsizetype i = 0; i < launch.windows.size(); ++i) {
        QWidget* window = launch.windows[i];
        rememberWindow(window);
        const QString line =
            QString("%1 %2").arg(DialogMonitor::nameOf(*window), Transcript::quoted(window->windowTitle()));
        m_transcript.line((i == 0 ? "OPEN " : "WINDOW ") + line);
    }
    m_current = launch.windows.first();
}

QWidget* ScriptRunner::scopeFor(QString* error) const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (!m_current || !m_current->isVisible()) {
        *error = "no window is open (use open or select)";
        return nullptr;
    }
    return m_current;
}

QString ScriptRunner::notFound(const QString& name, const QWidget& scope) const {
    if (ApplicationWindows::isModal(scope))
        return QString("a dialog is open and has no control \"%1\": %2")
            .arg(name, DialogMonitor::describe(scope));
    return QString("no control \"%1\" in %2").arg(name, DialogMonitor::nameOf(scope));
}

void ScriptRunner::doSet(const ScriptStep& step) {
    QString error;
    QWidget* scope = scopeFor(&error);
    if (!scope)
        return fail(error);
    const QString& name = step.arguments[0];
    const QString& value = step.arguments[1];
    QWidget* control = ControlFinder::findWidget(*scope, name);
    if (!control)
        return fail(notFound(name, *scope));
    const bool secret = ControlInput::isSecret(*control);
    m_transcript.line(
        QString("SET %1 %2").arg(name, secret ? QString("\"********\"") : Transcript::quoted(value)));
    QString shown;
    if (const auto problem = ControlInput::set(*control, value, &shown))
        return fail(*problem);
    if (!m_ended && !secret && shown != value)
        m_transcript.line(QString("VALUE %1: %2").arg(name, shown));
}

void ScriptRunner::doClick(const ScriptStep& step) {
    QString error;
    QWidget* scope = scopeFor(&error);
    if (!scope)
        return fail(error);
    const QString& name = step.arguments[0];
    QWidget* control = ControlFinder::findWidget(*scope, name);
    QAction* action = control ? nullptr : ControlFinder::findAction(*scope, name);
    if (!control && !action)
        return fail(notFound(name, *scope));
    m_transcript.line("CLICK " + name);
    const auto problem = control ? ControlInput::click(*control) : ControlInput::trigger(*action);
    if (problem)
        fail(*problem);
}

void ScriptRunner::doAnswer(const ScriptStep& step) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return fail("no dialog is open to answer");
    const QString& first = step.arguments[0];

    if (step.arguments.size() == 2) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (!chooser)
            return fail(QString("answer %1 needs a file chooser, but this is open: %2")
                            .arg(first.toLower(), DialogMonitor::describe(*modal)));
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(step.arguments[1]));
        m_transcript.line(
            QString("ANSWER %1 %2").arg(first.toLower(), Transcript::quoted(step.arguments[1])));
        if (chooser->fileMode() == QFileDialog::Directory) {
            chooser->setDirectory(path);
            chooser->selectFile(path);
        } else {
            chooser->setDirectory(QFileInfo(path).absolutePath());
            chooser->selectFile(QFileInfo(path).fileName());
        }
        static_cast<QDialog*>(chooser)->accept(); // QFileDialog checks the choice in its override
        return;
    }

    QList<QAbstractButton*> candidates;
    QStringList offered;
    auto* box = qobject_cast<QMessageBox*>(modal);
    for (QAbstractButton* button : box ? box->buttons() : buttonsOf(*modal)) {
        QStringList names =
            box ? namesOf(*box, button) : QStringList{button->objectName(), withoutMnemonic(button->text())};
        names.removeAll(QString());
        offered << names.first();
        for (const QString& name : names)
            if (name.compare(first, Qt::CaseInsensitive) == 0) {
                candidates << button;
                break;
            }
    }
    if (candidates.isEmpty())
        return fail(QString("the dialog has no button \"%1\" (buttons: %2): %3")
                        .arg(first, offered.join(", "), DialogMonitor::describe(*modal)));
    if (!candidates.first()->isEnabled())
        return fail(QString("the button \"%1\" is disabled").arg(first));
    m_transcript.line("ANSWER " + first);
    candidates.first()->click();
}

void ScriptRunner::doExpect(const ScriptStep& step) {
    const QString kind = step.arguments[0].toLower();
    const auto& last = m_monitor.lastMessage();
    if (!last || m_monitor.messageCount() == m_messagesChecked)
        return fail(QString("expected a message (%1) but none was shown since the last check").arg(kind));
    m_messagesChecked = m_monitor.messageCount();
    const bool textMatches = step.arguments.size() < 2 || last->text == step.arguments[1];
    if (last->kind != kind || !textMatches)
        fail(QString("expected %1 %2, the last message was %3 %4")
                 .arg(kind, step.arguments.size() < 2 ? QString() : Transcript::quoted(step.arguments[1]),
                      last->kind, Transcript::quoted(last->text)));
}

void ScriptRunner::doPrint(const ScriptStep& step) {
    QString error;
    QWidget* scope = scopeFor(&error);
    if (!scope)
        return fail(error);
    const QString& name = step.arguments[0];
    QWidget* control = ControlFinder::findWidget(*scope, name);
    if (!control)
        return fail(notFound(name, *scope));
    int rows = 20;
    if (step.arguments.size() == 2)
        rows = step.arguments[1].toLower() == "all" ? -1 : step.arguments[1].toInt();
    const auto printout = ControlPrinter::print(*control, name, rows, &error);
    if (!printout)
        return fail(error);
    m_transcript.block(printout->header, printout->prefix, printout->lines);
}

void ScriptRunner::doClose() {
    if (!m_current || !m_current->isVisible())
        return fail("no window is open to close");
    QPointer<QWidget> window = m_current;
    const QString name = DialogMonitor::nameOf(*window);
    window->close();
    if (m_ended)
        return;
    if (window && window->isVisible()) {
        m_transcript.line("NOT CLOSED " + name);
        return;
    }
    m_transcript.line("CLOSED " + name);
    const QList<QWidget*> remaining = openWindows();
    m_current = remaining.isEmpty() ? nullptr : remaining.last();
}

void ScriptRunner::doSelect(const ScriptStep& step) {
    const QString& name = step.arguments[0];
    const QList<QWidget*> windows = openWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->objectName() == name) {
            m_current = *it;
            m_transcript.line(QString("SELECT %1 %2").arg(name, Transcript::quoted((*it)->windowTitle())));
            return;
        }
    QStringList names;
    for (QWidget* window : windows)
        names << DialogMonitor::nameOf(*window);
    fail(QString("no open window \"%1\" (open: %2)").arg(name, names.isEmpty() ? "none" : names.join(", ")));
}

void ScriptRunner::doWait(const ScriptStep& step) {
    QEventLoop loop;
    QTimer::singleShot(step.arguments[0].toInt(), &loop, &QEventLoop::quit);
    loop.exec();
}

QList<QWidget*> ScriptRunner::openWindows() const {
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : m_windows)
        if (window && window->isVisible() && !ApplicationWindows::isModal(*window))
            windows << window;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && ApplicationWindows::isWindowLike(*widget) &&
            !ApplicationWindows::isModal(*widget) && !windows.contains(widget))
            windows.prepend(widget);
    return windows;
}

void ScriptRunner::endCleanly() {
    const QList<QWidget*> windows = openWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QPointer<QWidget> window = *it;
        if (!window || !window->isVisible())
            continue;
        const QString name = DialogMonitor::nameOf(*window);
        window->close();
        if (m_ended)
            return;
        if (window && window->isVisible())
            return fail(QString("%1 did not close at the end of the script").arg(name));
        m_transcript.line("CLOSED " + name);
    }
    m_ended = true;
    m_exitCode = 0;
    if (m_watchdog)
        m_watchdog->stop();
    QCoreApplication::exit(0);
}

void ScriptRunner::fail(const QString& reason) {
    if (m_ended)
        return;
    m_ended = true;
    m_exitCode = 2;
    m_transcript.line(QString("ERROR line %1: %2").arg(m_line).arg(reason));
    if (m_watchdog)
        m_watchdog->stop();
    // Leaves every event loop, the nested ones of open dialogs included.
    QCoreApplication::exit(2);
}

void ScriptRunner::finishRun() {
    ApplicationWindows::closeAll();
    ApplicationWindows::deleteAll();
    if (m_watchdog)
        m_watchdog->stop();
}

} // namespace brivalo::host
