#include "platform/ui/ScriptedUserInterface.h"

namespace brivalo::ui {

void ScriptedUserInterface::message(MessageKind kind, const QString& text) {
    m_shown.push_back({kind, text});
}

bool ScriptedUserInterface::confirm(const QString& text) {
    m_shown.push_back({MessageKind::Confirmation, text});
    if (m_confirmations.empty())
        return true;
    bool answer = m_confirmations.front();
    m_confirmations.pop_front();
    return answer;
}

std::optional<QStringList> ScriptedUserInterface::askTwoFields(const QString& caption, const QString&,
                                                               const QStringList&) {
    m_shown.push_back({MessageKind::Plain, "DIALOG " + caption});
    if (m_twoFields.empty())
        return std::nullopt;
    const TwoFieldAnswer answer = m_twoFields.front();
    m_twoFields.pop_front();
    if (!answer.ok)
        return std::nullopt;
    return answer.values;
}

QStringList ScriptedUserInterface::texts() const {
    QStringList out;
    for (const Shown& s : m_shown)
        out << s.text;
    return out;
}

} // namespace brivalo::ui
