#include "acquisition/ProgressPanel.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace brivalo::acquisition {

ProgressPanel::ProgressPanel(QWidget* parent) : m_panel(new QFrame(parent)) {
    m_panel->setObjectName("PanelElab");
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_label = new QLabel(m_panel);
    m_label->setObjectName("LabelTab");
    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName("ProgressDati");
    m_bar->setRange(0, 100);
    auto* layout = new QVBoxLayout(m_panel);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_panel->setVisible(false);
}

void ProgressPanel::setRange(qint64 maximum) {
    m_bar->setRange(0, int(maximum));
}

void ProgressPanel::setValue(qint64 value) {
    m_bar->setValue(int(value));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressPanel::setStatus(const QString& text) {
    m_label->setText(text);
    m_panel->setVisible(!text.isEmpty());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

MemoLines::MemoLines(QWidget* parent) : m_memo(new QPlainTextEdit(parent)) {
    m_memo->setObjectName("MemoAnomalie");
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void MemoLines::line(const QString& text) {
    m_memo->appendPlainText(text);
}

void MemoLines::clear() {
    m_memo->clear();
}

} // namespace brivalo::acquisition
