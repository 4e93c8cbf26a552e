#pragma once
// The one place where a failure inside the environment becomes what the user and the
// support see. Every database step of the environment runs through it: an exception
// becomes a line of the technical log (the step and the technical cause) and, when the
// step names one, a message for the user; it never reaches the window.

#include "environment/TechnicalLog.h"
#include "platform/ui/UserInterface.h"

#include <functional>

namespace brivalo::environment {

class EnvironmentGuard {
public:
    /// What the user is told when a step fails.
    struct Notice {
        ui::MessageKind kind;
        QString text;
        /// Whether the database's short Italian explanation follows on a new line.
        bool withCause = false;
    };

    EnvironmentGuard(TechnicalLog log, ui::UserInterface& ui) : m_log(std::move(log)), m_ui(&ui) {}

    const TechnicalLog& log() const { return m_log; }
    ui::UserInterface& ui() const { return *m_ui; }
    /// Messages go to another interface from now on.
    void setUserInterface(ui::UserInterface& ui) { m_ui = &ui; }

    /// Runs the steps; a failure only goes to the log. True when the steps completed.
    bool run(const QString& context, const std::function<void()>& steps) const {
        return attempt(context, nullptr, steps);
    }
    /// Runs the steps; a failure goes to the log and is shown with the notice.
    bool run(const QString& context, const Notice& notice, const std::function<void()>& steps) const {
        return attempt(context, &notice, steps);
    }
    /// The steps' result, or the fallback after a failure (which only goes to the log).
    template <typename Value, typename Steps>
    Value valueOr(const QString& context, Value fallback, Steps&& steps) const {
        run(context, [&] { fallback = steps(); });
        return fallback;
    }

private:
    bool attempt(const QString& context, const Notice* notice, const std::function<void()>& steps) const;

    TechnicalLog m_log;
    ui::UserInterface* m_ui;
};

} // namespace brivalo::environment
