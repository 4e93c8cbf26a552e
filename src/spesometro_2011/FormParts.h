#pragma once
// What the spesometro windows share: buttons named for scripts, the memo as the display of
// a log, the progress panel of a run, and a read-only grid over an archive query with the
// window's layout key.

#include "platform/ui/UserInterface.h"

#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::grid {
class ArchiveQuery;
class TKVRGrid;
} // namespace brivalo::grid

namespace brivalo::spesometro_2011 {

/// A push button with its object name and caption that a Return in an edit does not press.
QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent);

/// The memo of a window as the display of its log.
class MemoLines : public ui::LogSink {
public:
    explicit MemoLines(QPlainTextEdit* memo) : m_memo(memo) {}
    void line(const QString& text) override;
    void clear();

private:
    QPlainTextEdit* m_memo;
};

/// The panel of a run: its label names the step, the bar shows its percentage; an empty
/// status hides the panel. The window repaints as the run goes on; the user's input waits.
class PanelProgress : public ui::ProgressSink {
public:
    PanelProgress(QWidget* panel, QLabel* label, QProgressBar* bar)
        : m_panel(panel), m_label(label), m_bar(bar) {}
    void setRange(qint64 maximum) override;
    void setValue(qint64 value) override;
    void setStatus(const QString& text) override;

private:
    QWidget* m_panel;
    QLabel* m_label;
    QProgressBar* m_bar;
};

/// Sets up a read-only grid of project 105 on a query of the window (its layout key is
/// `situation`, its table `table`); the grid saves its layout when the window closes.
void setUpGrid(grid::TKVRGrid& grid, grid::ArchiveQuery& query, environment::TTabXForm& environment,
               int situation, const QString& table);

} // namespace brivalo::spesometro_2011
