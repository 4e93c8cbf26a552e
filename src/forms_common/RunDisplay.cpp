#include "forms_common/RunDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace brivalo::forms {

RunProgressDisplay::RunProgressDisplay(QLabel* label, QProgressBar* bar, QList<QWidget*> shownDuringRun)
    : m_label(label), m_bar(bar), m_shownDuringRun(std::move(shownDuringRun)) {}

void RunProgressDisplay::setRange(qint64 maximum) {
    m_bar->setRange(0, int(maximum));
}

void RunProgressDisplay::setValue(qint64 value) {
    m_bar->setValue(int(value));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RunProgressDisplay::setStatus(const QString& text) {
    m_label->setText(text);
    for (QWidget* widget : m_shownDuringRun)
        widget->setVisible(!text.isEmpty());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MemoLines::line(const QString& text) {
    m_memo->appendPlainText(text);
}

void MemoLines::clear() {
    m_memo->clear();
}

} // namespace brivalo::forms
