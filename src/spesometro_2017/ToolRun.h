#pragma once
// How a 2017 name tool writes: its updates are one run on the window's transaction under
// the progress window, committed at the end; a run stopped half way (the agenda unreadable,
// the archive lost) is rolled back whole and the user is told why and that nothing was
// written, so nothing is left uncommitted for whatever commits next. The tool keeps no log
// of its own: its findings go to its summary, the causes of failures to the technical log.

#include "platform/ui/UserInterface.h"
#include "runs/Run.h"
#include "spesometro_2017/ToolViews.h"

#include <functional>

namespace brivalo::spesometro2017 {

class ToolRun {
public:
    ToolRun(firebird::Transaction& transaction, ToolViews& views, ui::UserInterface& ui,
            const environment::TechnicalLog* technicalLog, runs::RunGuard* guard)
        : m_progress(views), m_views(views),
          m_ui(ui), m_context{transaction, m_log, m_progress, technicalLog, runs::CommitPolicy::once(),
                              guard} {}
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    struct Plan {
        QString progressTitle;
        QString name;          // for the technical log and the run guard
        QString internalError; // the user's text of a failure nobody foresaw
        QString rolledBack;    // said after the reason of a stop
    };
    /// Runs the work; true when its updates were committed.
    bool execute(const Plan& plan, const std::function<void(runs::Run&)>& work) {
        runs::RunOutcome outcome;
        {
            ProgressScope progress(m_views, plan.progressTitle);
            runs::Run run(m_context, {plan.name, runs::CommitMode::OnceAtEnd, {}, plan.internalError});
            outcome = run.execute(work);
        }
        if (outcome.stopped)
            m_ui.error(outcome.stopMessage + "\r" + plan.rolledBack);
        return !outcome.stopped;
    }
    /// Writes the cause of a failure the tool reports and goes past.
    void technical(const QString& context, const QString& cause) const {
        m_context.technical(context, cause);
    }

private:
    class StepProgress : public ui::ProgressSink {
    public:
        explicit StepProgress(ToolViews& views) : m_views(views) {}
        void setRange(qint64) override {}
        void setValue(qint64) override {}
        void setStatus(const QString& text) override { m_views.setProgressStep(text); }

    private:
        ToolViews& m_views;
    };
    class NoLines : public ui::LogSink {
    public:
        void line(const QString&) override {}
    };

    StepProgress m_progress;
    NoLines m_log;
    ToolViews& m_views;
    ui::UserInterface& m_ui;
    runs::RunContext m_context;
};

} // namespace brivalo::spesometro2017
