#include "DialogMonitor.h"

#include "ApplicationWindows.h"
#include "Transcript.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextDocumentFragment>
#include <QThread>

namespace brivalo::host {

DialogMonitor::DialogMonitor(Transcript& transcript, QObject* parent)
    : QObject(parent), m_transcript(transcript) {
    qApp->installEventFilter(this);
}

DialogMonitor::~DialogMonitor() {
    if (qApp)
        qApp->removeEventFilter(this);
}

QString DialogMonitor::kindOf(const QMessageBox& box) {
    switch (box.icon()) {
    case QMessageBox::Critical:
        return "error";
    case QMessageBox::Warning:
        return "warning";
    case QMessageBox::Information:
        return "information";
    case QMessageBox::Question:
        return "confirmation";
    case QMessageBox::NoIcon:
        break;
    }
    return "message";
}

QString DialogMonitor::textOf(const QMessageBox& box) {
    const QString text = box.text();
    const bool rich =
        box.textFormat() == Qt::RichText || (box.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QString plain = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.replace("\r\n", "\n").replace('\r', '\n');
    return plain;
}

QString DialogMonitor::nameOf(const QWidget& widget) {
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

QString DialogMonitor::describe(const QWidget& modal) {
    if (const auto* box = qobject_cast<const QMessageBox*>(&modal))
        return QString("MESSAGE %1: %2").arg(kindOf(*box), textOf(*box).section('\n', 0, 0));
    return QString("DIALOG %1 %2").arg(nameOf(modal), Transcript::quoted(modal.windowTitle()));
}

bool DialogMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    if (!ApplicationWindows::isWindowLike(*widget))
        return false; // pop-ups, tool tips, splash screens
    if (!ApplicationWindows::isModal(*widget)) {
        emit windowShown(widget);
        return false;
    }
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        reportMessage(*box);
    else
        m_transcript.line(describe(*widget));
    emit dialogShown(widget, QThread::currentThread()->loopLevel());
    return false;
}

void DialogMonitor::reportMessage(QMessageBox& box) {
    ShownMessage message{kindOf(box), textOf(box)};
    QStringList lines = message.text.split('\n');
    const QString first = lines.takeFirst();
    m_transcript.block(QString("MESSAGE %1: %2").arg(message.kind, first), "MESSAGE", lines);
    m_lastMessage = std::move(message);
    ++m_messageCount;
}

} // namespace brivalo::host
