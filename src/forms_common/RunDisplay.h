#pragma once
// What the windows that run long work (acquisitions, consolidations) show while it goes on:
//  - RunProgressDisplay: a label naming the step and a progress bar, with the widgets that
//    are shown only during a run (the label and the bar, or the panel holding them); an empty
//    status hides them. The window repaints as they change; the user's input waits.
//  - MemoLines: a read-only memo as the display of the run's log, one memo line per log
//    line (empty ones included); it is the memo's only writer.
// The buttons such windows make come from FormControls (namedButton).

#include "forms_common/FormControls.h"
#include "platform/ui/UserInterface.h"

#include <QList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace brivalo::forms {

class RunProgressDisplay : public ui::ProgressSink {
public:
    RunProgressDisplay(QLabel* label, QProgressBar* bar, QList<QWidget*> shownDuringRun);
    void setRange(qint64 maximum) override;
    void setValue(qint64 value) override;
    void setStatus(const QString& text) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QList<QWidget*> m_shownDuringRun;
};

class MemoLines : public ui::LogSink {
public:
    explicit MemoLines(QPlainTextEdit* memo) : m_memo(memo) {}
    void line(const QString& text) override;
    void clear();

private:
    QPlainTextEdit* m_memo;
    qint64 m_lines = 0; // written since the memo was last cleared
};

} // namespace brivalo::forms
