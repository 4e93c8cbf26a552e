#include "spesometro_2017/TMemoRiepForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {

QString memoText(const QStringList& lines) {
    QString text = lines.join('\n');
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text;
}

TMemoRiepForm::TMemoRiepForm(QWidget* parent, const QStringList& lines) : QDialog(parent) {
    setObjectName("TMemoRiepForm");
    setWindowTitle("Comunicazione");
    setModal(true);
    resize(800, 600);
    auto* label = new QLabel("Riepilogo:", this);
    label->setObjectName("LabelRiepilogo");
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("MemoRiepilogo");
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setPlainText(memoText(lines));
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ButtonOk");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
}

QString TMemoRiepForm::text() const {
    return m_memo->toPlainText();
}

} // namespace brivalo::spesometro2017
