#pragma once
// What the acquisition windows show while they work: the panel PanelElab with the run's
// name (LabelTab) and its percentage (ProgressDati), hidden when the status is empty, and
// the memo MemoAnomalie as the display of the run's lines. The window repaints as the
// percentage changes; the user's input waits.

#include "platform/ui/UserInterface.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace brivalo::acquisition {

class ProgressPanel : public ui::ProgressSink {
public:
    /// Builds the hidden panel in `parent`.
    explicit ProgressPanel(QWidget* parent);

    QFrame* widget() const { return m_panel; }
    void setRange(qint64 maximum) override;
    void setValue(qint64 value) override;
    void setStatus(const QString& text) override;

private:
    QFrame* m_panel;
    QLabel* m_label;
    QProgressBar* m_bar;
};

/// The read-only memo MemoAnomalie, built in `parent`, as a log sink.
class MemoLines : public ui::LogSink {
public:
    explicit MemoLines(QWidget* parent);

    QPlainTextEdit* widget() const { return m_memo; }
    void line(const QString& text) override;
    void clear();

private:
    QPlainTextEdit* m_memo;
};

} // namespace brivalo::acquisition
