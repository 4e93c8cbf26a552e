#pragma once
// The progress window of the 2017 tools: a small window without title-bar buttons, shown
// without blocking while a long task runs, with its title line and, below, the current
// step on two lines (the step's line break, "\r", separates them).

#include <QWidget>

class QLabel;

namespace brivalo::spesometro2017 {

class TInfoMessaggiForm : public QWidget {
    Q_OBJECT
public:
    explicit TInfoMessaggiForm(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setStep(const QString& step);
    /// Shows the window and paints it at once (the task that follows blocks the event loop).
    void showNow();

private:
    QLabel* m_title;
    QLabel* m_stepFirst;
    QLabel* m_stepSecond;
};

} // namespace brivalo::spesometro2017
