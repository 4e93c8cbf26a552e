/*
 * Shows the tools' progress and summaries as windows owned by the export window. The progress
 * window is created on the first showProgress() and reused after that; setProgressStep() and
 * hideProgress() do nothing before it exists. Each summary is a modal dialog built for that one
 * call.
 */
#include "spesometro_2017/QtToolViews.h"

#include "spesometro_2017/TCheckSoggMultiForm.h"
#include "spesometro_2017/TInfoMessaggiForm.h"
#include "spesometro_2017/TMemoRiepForm.h"

namespace brivalo::spesometro2017 {

QtToolViews::~QtToolViews() {
    // Because m_progress is a QPointer, it is null if the window was already destroyed with its
    // owner, and the delete then does nothing.
    delete m_progress;
}

void QtToolViews::showProgress(const QString& title) {
    if (!m_progress)
        m_progress = new TInfoMessaggiForm(m_owner);
    m_progress->setTitle(title);
    // Clears the step left over from an earlier run.
    m_progress->setStep({});
    m_progress->showNow();
}

void QtToolViews::setProgressStep(const QString& step) {
    if (m_progress)
        m_progress->setStep(step);
}

void QtToolViews::hideProgress() {
    if (m_progress)
        m_progress->hide();
}

void QtToolViews::showSummary(const QStringList& lines) {
    TMemoRiepForm form(m_owner, lines);
    form.exec();
}

bool QtToolViews::showMultipleInstances(const QStringList& lines, bool correctable) {
    TCheckSoggMultiForm form(m_owner, lines, correctable);
    // Accepting a non-correctable window still returns false; only an accepted correctable one
    // returns true.
    return form.exec() == QDialog::Accepted && correctable;
}

} // namespace brivalo::spesometro2017
