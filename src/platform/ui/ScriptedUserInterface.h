#pragma once
// A user interface without windows, for engine and window tests: it records every message
// and every question, and answers the questions from queues prepared by the test.

#include "platform/ui/UserInterface.h"

#include <deque>
#include <functional>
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
    /// Recorded as a confirmation; answered from the same queue, No when none is queued.
    bool confirmDefaultNo(const QString& text) override;
    std::optional<QStringList> askTwoFields(const QString& caption, const QString& label,
                                            const QStringList& initial) override;
    std::optional<QString> askYear() override;
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> existingFolder(const QString& caption, const QString& folder) override;

    /// Answers of the next confirmations, in order; when none is queued the answer is Yes.
    void queueConfirmation(bool yes) { m_confirmations.push_back(yes); }
    /// Runs `meanwhile` once, while the next confirmation waits for its answer (what another
    /// user does while this one reads the question).
    void beforeNextAnswer(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }
    /// Answers of the next two-field dialogs; nothing means Cancel.
    void queueTwoFields(const QStringList& answer) { m_twoFields.push_back({true, answer}); }
    void queueTwoFieldsCancel() { m_twoFields.push_back({false, {}}); }
    /// Answers of the next year questions; nothing queued means Cancel.
    void queueYear(const QString& year) { m_years.push_back({true, year}); }
    void queueYearCancel() { m_years.push_back({false, {}}); }
    /// Answers (host form) of the next file and folder choices; nothing queued means Cancel.
    void queuePath(const QString& hostPath) { m_paths.push_back({true, hostPath}); }
    void queuePathCancel() { m_paths.push_back({false, {}}); }

    /// Every message and question in order; a question appears as "DIALOG " + its caption.
    const std::vector<Shown>& shown() const { return m_shown; }
    /// The texts shown, for compact assertions.
    QStringList texts() const;
    bool wasShown(const QString& text) const { return texts().contains(text); }
    void clear() { m_shown.clear(); }

private:
    /// A queued answer: the values, or Cancel.
    template <typename Value> struct Answer {
        bool given;
        Value value;
    };
    template <typename Value>
    std::optional<Value> dialog(const QString& caption, std::deque<Answer<Value>>& answers);

    std::vector<Shown> m_shown;
    std::deque<bool> m_confirmations;
    std::function<void()> m_meanwhile;
    std::deque<Answer<QStringList>> m_twoFields;
    std::deque<Answer<QString>> m_years;
    std::deque<Answer<QString>> m_paths;
};

/// A log sink that keeps the lines, for tests.
class CollectingLog : public LogSink {
public:
    void line(const QString& text) override { lines << text; }
    QStringList lines;
};

} // namespace brivalo::ui
