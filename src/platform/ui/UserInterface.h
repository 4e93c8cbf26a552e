#pragma once
// How engines and the environment talk to the user: message boxes, confirmations and
// the few small questions the library asks. Forms pass the Qt implementation; tests
// pass the scripted one. Also the two other sinks an engine reports through: log lines
// and progress.

#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::ui {

enum class MessageKind { Error, Warning, Information, Confirmation, Plain };

/// "error", "warning", "information", "confirmation", "message".
QString kindName(MessageKind kind);

class UserInterface {
public:
    virtual ~UserInterface() = default;

    /// A modal message with an OK button.
    virtual void message(MessageKind kind, const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    /// The two-field dialog: caption, label, initial values; the two answers, or nothing on Cancel.
    virtual std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                                    const QStringList& initial) = 0;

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
