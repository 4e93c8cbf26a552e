#include "platform/ui/ScriptedUserInterface.h"

#include <utility>

namespace brivalo::ui {

void ScriptedUserInterface::message(MessageKind kind, const QString& text) {
    m_shown.push_back({kind, text});
}

bool ScriptedUserInterface::confirm(const QString& text) {
    m_shown.push_back({MessageKind::Confirmation, text});
    if (m_meanwhile)
        std::exchange(m_meanwhile, {})();
    if (m_confirmations.empty())
        return true;
    bool answer = m_confirmations.front();
    m_confirmations.pop_front();
    return answer;
}

bool ScriptedUserInterface::confirmDefaultNo(const QString& text) {
    if (m_confirmations.empty()) {
        m_shown.push_back({MessageKind::Confirmation, text});
        return false;
    }
    return confirm(text);
}

// A question is recorded by its caption and answered from its queue; an empty queue is Cancel.
template <typename Value>
std::optional<Value> ScriptedUserInterface::dialog(const QString& caption,
                                                   std::deque<Answer<Value>>& answers) {
    m_shown.push_back({MessageKind::Plain, "DIALOG " + caption});
    if (answers.empty())
        return std::nullopt;
    const Answer<Value> answer = answers.front();
    answers.pop_front();
    if (!answer.given)
        return std::nullopt;
    return answer.value;
}

std::optional<QStringList> ScriptedUserInterface::askTwoFields(const QString& caption, const QString&,
                                                               const QStringList&) {
    return dialog(caption, m_twoFields);
}

std::optional<QString> ScriptedUserInterface::askYear() {
    return dialog(QString(kYearCaption), m_years);
}

std::optional<QString> ScriptedUserInterface::openFileName(const QString& caption, const QString&,
                                                           const QString&) {
    return dialog(caption, m_paths);
}

std::optional<QString> ScriptedUserInterface::saveFileName(const QString& caption, const QString&,
                                                           const QString&) {
    return dialog(caption, m_paths);
}

std::optional<QString> ScriptedUserInterface::existingFolder(const QString& caption, const QString&) {
    return dialog(caption, m_paths);
}

QStringList ScriptedUserInterface::texts() const {
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

} // namespace brivalo::ui
