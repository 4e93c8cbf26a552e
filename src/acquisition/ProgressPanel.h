#pragma once
// The widgets both acquisition windows show: the panel PanelElab with the run's name
// (LabelTab) and its percentage (ProgressDati), hidden until a run starts, and the read-only
// memo MemoAnomalie that receives the run's lines. forms::RunProgressDisplay and
// forms::MemoLines drive them.

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace brivalo::acquisition {

struct ProgressPanel {
    QFrame* panel;
    QLabel* label;
    QProgressBar* bar;
};

/// Builds the hidden panel in `parent`.
ProgressPanel buildProgressPanel(QWidget* parent);
/// Builds the memo MemoAnomalie in `parent`.
QPlainTextEdit* buildAnomalyMemo(QWidget* parent);

} // namespace brivalo::acquisition
