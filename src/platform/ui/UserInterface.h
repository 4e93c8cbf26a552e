#pragma once
// How engines, the environment and the windows talk to the user: message boxes,
// confirmations, the few small questions the library asks (a server, a year) and the
// choice of files and folders. A launched window gets the Qt implementation; tests pass
// the scripted one and answer every question directly. Also the two other sinks an
// engine reports through: log lines and progress.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace brivalo::ui {

enum class MessageKind { Error, Warning, Information, Confirmation, Plain };

/// The caption of the year question.
inline constexpr const char* kYearCaption = "Impostare anno";

/// "error", "warning", "information", "confirmation", "message".
QString kindName(MessageKind kind);

class UserInterface {
public:
    virtual ~UserInterface() = default;

    /// A modal message with an OK button.
    virtual void message(MessageKind kind, const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    /// A Yes/No question whose default answer (Enter, or a script without an answer) is No:
    /// for going on with something that may give a wrong result. The same as confirm() by default.
    virtual bool confirmDefaultNo(const QString& text) { return confirm(text); }
    /// The two-field dialog: caption, label, initial values; the two answers, or nothing on Cancel.
    virtual std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                                    const QStringList& initial) = 0;
    /// The year question ("Impostare anno", at most four characters; an empty or invalid year
    /// is refused with its message and the question stays open): the year, or nothing on Cancel.
    virtual std::optional<QString> askYear() = 0;

    // Files and folders go in and come back in host form ("C:\DITTE\", see HostPath); the
    // filter is the dialog's ("Testo (*.txt);;Tutti i file (*)"). Nothing on Cancel.
    /// An existing file to read, starting in a folder.
    virtual std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                                const QString& filter) = 0;
    /// A file to write, proposing a path (folder and name); an existing file is confirmed first.
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                                const QString& filter) = 0;
    /// An existing folder, starting in a folder.
    virtual std::optional<QString> existingFolder(const QString& caption, const QString& folder) = 0;

    /// The window the dialogs belong to from now on (they are shown over it); nothing by default.
    virtual void attachToWindow(QWidget* /*window*/) {}

    void error(const QString& text) { message(MessageKind::Error, text); }
    void warning(const QString& text) { message(MessageKind::Warning, text); }
    void information(const QString& text) { message(MessageKind::Information, text); }
    void plain(const QString& text) { message(MessageKind::Plain, text); }
};

/// Where an engine writes its log lines (the window's memo and the log file).
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void line(const QString& text) = 0;
};

/// Where an engine reports its progress.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setRange(qint64 maximum) = 0;
    virtual void setValue(qint64 value) = 0;
    virtual void setStatus(const QString& text) = 0;
};

/// A progress sink that discards everything.
class NoProgress : public ProgressSink {
public:
    void setRange(qint64) override {}
    void setValue(qint64) override {}
    void setStatus(const QString&) override {}
};

} // namespace brivalo::ui
