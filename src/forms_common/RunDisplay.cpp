#include "forms_common/RunDisplay.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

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
    // An empty memo is one empty block, which appendPlainText fills instead of adding a
    // block: after empty lines only, the next line gets its block here.
    if (m_lines > 0 && m_memo->document()->isEmpty()) {
        QTextCursor cursor(m_memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(text);
    } else {
        m_memo->appendPlainText(text);
    }
    ++m_lines;
}

void MemoLines::clear() {
    m_memo->clear();
    m_lines = 0;
}

} // namespace brivalo::forms
