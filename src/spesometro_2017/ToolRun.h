#pragma once
// The run context of a 2017 name tool that writes: its steps go to the progress window,
// it keeps no log of its own (its findings go to its summary).

#include "platform/ui/UserInterface.h"
#include "runs/RunContext.h"
#include "spesometro_2017/ToolViews.h"

namespace brivalo::spesometro2017 {

class ToolRun {
public:
    ToolRun(firebird::Transaction& transaction, ToolViews& views,
            const environment::TechnicalLog* technicalLog, runs::RunGuard* guard)
        : m_progress(views), m_context{
                                 transaction, m_log, m_progress, technicalLog, runs::CommitPolicy::once(),
                                 guard} {}
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    const runs::RunContext& context() const { return m_context; }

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
    runs::RunContext m_context;
};

} // namespace brivalo::spesometro2017
