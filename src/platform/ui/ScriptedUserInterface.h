#pragma once
// A user interface without windows, for engine tests: it records every message and
// answers questions from a queue prepared by the test.

#include "platform/ui/UserInterface.h"

#include <deque>
#include <vector>

namespace brivalo::ui {

class ScriptedUserInterface : public UserInterface {
public:
    struct Shown {
        MessageKind kind;
        QString text;
    };

    void message(MessageKind kind, const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                            const QStringList& initial) override;

    /// Answers of the next confirmations, in order; when none is queued the answer is Yes.
    void queueConfirmation(bool yes) { m_confirmations.push_back(yes); }
    /// Answers of the next two-field dialogs; nothing means Cancel.
    void queueTwoFields(const QStringList& answer) { m_twoFields.push_back({true, answer}); }
    void queueTwoFieldsCancel() { m_twoFields.push_back({false, {}}); }

    const std::vector<Shown>& shown() const { return m_shown; }
    /// The texts shown, for compact assertions.
    QStringList texts() const;
    bool wasShown(const QString& text) const { return texts().contains(text); }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<bool> m_confirmations;
    struct TwoFieldAnswer {
        bool ok;
        QStringList values;
    };
    std::deque<TwoFieldAnswer> m_twoFields;
};

/// A log sink that keeps the lines, for tests.
class CollectingLog : public LogSink {
public:
    void line(const QString& text) override { lines << text; }
    QStringList lines;
};

} // namespace brivalo::ui
