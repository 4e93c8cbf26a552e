#include "platform/ui/TwoFieldDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::ui {

TKivIn2Form::TKivIn2Form(QWidget* parent) : QDialog(parent) {
    setObjectName("TKivIn2Form");
    setModal(true);
    m_label = new QLabel(this);
    m_label->setObjectName("Label1");
    m_label->setFont(QFont("Arial", 8));
    m_first = new QLineEdit(this);
    m_first->setObjectName("Edit1");
    m_second = new QLineEdit(this);
    m_second->setObjectName("Edit2");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ButtonOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("ButtonCancel");
    connect(ok, &QPushButton::clicked, this, [this] {
        m_answer = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_answer = 2;
        reject();
    });

    auto* fields = new QHBoxLayout;
    fields->addWidget(m_first);
    fields->addWidget(m_second);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TKivIn2Form::setPrompt(const QString& text) {
    m_label->setText(text);
}

void TKivIn2Form::setValues(const QString& first, const QString& second) {
    m_first->setText(first);
    m_second->setText(second);
}

QString TKivIn2Form::firstValue() const {
    return m_first->text();
}
QString TKivIn2Form::secondValue() const {
    return m_second->text();
}

void TKivIn2Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_first->setFocus();
}

} // namespace brivalo::ui
