#pragma once
// Watches every window the application shows (an event filter on the application object):
// writes each message box ("MESSAGE <kind>: <text>") and each other modal window
// ("DIALOG <name> "<title>"") to the transcript when it appears, remembers the last message,
// and tells the script runner about dialogs and new top-level windows.

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QMessageBox;
class QWidget;

namespace brivalo::host {

class Transcript;

struct ShownMessage {
    QString kind; // "error", "warning", "information", "confirmation", "message"
    QString text; // plain text, line breaks as "\n"
};

class DialogMonitor : public QObject {
    Q_OBJECT
public:
    explicit DialogMonitor(Transcript& transcript, QObject* parent = nullptr);
    ~DialogMonitor() override;

    /// The message box shown last, if any was shown.
    const std::optional<ShownMessage>& lastMessage() const { return m_lastMessage; }
    /// How many message boxes have been shown so far.
    int messageCount() const { return m_messageCount; }

    /// The kind of a message box from its icon.
    static QString kindOf(const QMessageBox& box);
    /// The box's text as plain text.
    static QString textOf(const QMessageBox& box);
    /// The object name of a widget, or its class name when it has none.
    static QString nameOf(const QWidget& widget);
    /// "MESSAGE kind: text" or "DIALOG name "title"" (first line only), for error reasons.
    static QString describe(const QWidget& modal);

signals:
    /// A modal window (message boxes and dialogs included) was shown; loopLevel is the thread's
    /// event-loop level at that moment, so a receiver can tell when the window's own loop runs.
    void dialogShown(QWidget* dialog, int loopLevel);
    /// A top-level window that is not modal was shown.
    void windowShown(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportMessage(QMessageBox& box);

    Transcript& m_transcript;
    std::optional<ShownMessage> m_lastMessage;
    int m_messageCount = 0;
};

} // namespace brivalo::host
