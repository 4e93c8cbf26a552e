/*
 * Builds the progress window as three centred labels stacked vertically, the title bold, and
 * repaints it synchronously so it stays up to date while the caller's task keeps the event loop
 * busy.
 */
#include "spesometro_2017/TInfoMessaggiForm.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {
namespace {

QLabel* centredLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TInfoMessaggiForm::TInfoMessaggiForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TInfoMessaggiForm");
    setWindowTitle("Informazioni");
    resize(420, 120);
    m_title = centredLabel(this, "LabelTitolo");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_stepFirst = centredLabel(this, "LabelFase1");
    m_stepSecond = centredLabel(this, "LabelFase2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_stepFirst);
    layout->addWidget(m_stepSecond);
}

void TInfoMessaggiForm::setTitle(const QString& title) {
    m_title->setText(title);
}

void TInfoMessaggiForm::setStep(const QString& step) {
    QString text = step;
    // CRLF and LF both become CR; the first label gets the text before the first break, the second
    // everything after it, so "A\r\nB" shows A over B, and a step without a break leaves the
    // second line empty.
    text.replace("\r\n", "\r").replace('\n', '\r');
    m_stepFirst->setText(text.section('\r', 0, 0));
    m_stepSecond->setText(text.section('\r', 1));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TInfoMessaggiForm::showNow() {
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace brivalo::spesometro2017
