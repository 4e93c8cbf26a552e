#pragma once
// How the 2017 tools show their work, whatever shows it: the progress window
// (TInfoMessaggiForm: a title and the current step), the summary (TMemoRiepForm, modal)
// and the summary of the multiple-instance check (TCheckSoggMultiForm, modal, which may
// offer the correction). The windows implement it; tests record what was shown.

#include <QString>
#include <QStringList>

namespace brivalo::spesometro2017 {

class ToolViews {
public:
    virtual ~ToolViews() = default;

    /// Shows the progress window without blocking, with its title line.
    virtual void showProgress(const QString& title) = 0;
    /// The step line (it may hold a line break).
    virtual void setProgressStep(const QString& step) = 0;
    virtual void hideProgress() = 0;
    /// The summary, modal until closed. A line may hold line breaks of its own.
    virtual void showSummary(const QStringList& lines) = 0;
    /// The multiple-instance summary, modal: true when the user chose "Chiudi e correggi"
    /// (offered only when `correctable`).
    virtual bool showMultipleInstances(const QStringList& lines, bool correctable) = 0;
};

/// Shows the progress window for as long as it lives.
class ProgressScope {
public:
    ProgressScope(ToolViews& views, const QString& title) : m_views(views) { m_views.showProgress(title); }
    ~ProgressScope() { hide(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void step(const QString& text) { m_views.setProgressStep(text); }
    /// Hides the window now (before a summary).
    void hide() {
        if (m_shown)
            m_views.hideProgress();
        m_shown = false;
    }

private:
    ToolViews& m_views;
    bool m_shown = true;
};

/// "<title>(fase <n> di <total>)": the step line of a numbered phase, whose title ends
/// with its line break and "(fase ".
inline QString phaseStep(const QString& title, int phase, int total) {
    return title + QString::number(phase) + " di " + QString::number(total) + ")";
}

} // namespace brivalo::spesometro2017
