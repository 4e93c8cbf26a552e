#include "acquisition/ProgressPanel.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace brivalo::acquisition {

ProgressPanel buildProgressPanel(QWidget* parent) {
    ProgressPanel p{new QFrame(parent), nullptr, nullptr};
    p.panel->setObjectName("PanelElab");
    p.panel->setFrameShape(QFrame::StyledPanel);
    p.label = new QLabel(p.panel);
    p.label->setObjectName("LabelTab");
    p.bar = new QProgressBar(p.panel);
    p.bar->setObjectName("ProgressDati");
    p.bar->setRange(0, 100);
    auto* layout = new QVBoxLayout(p.panel);
    layout->addWidget(p.label);
    layout->addWidget(p.bar);
    p.panel->setVisible(false);
    return p;
}

QPlainTextEdit* buildAnomalyMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("MemoAnomalie");
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

} // namespace brivalo::acquisition
