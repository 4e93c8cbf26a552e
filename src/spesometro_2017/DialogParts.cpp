/*
 * Builds the widgets the 2017 windows share, each button and the memo created with a parent that
 * owns it: a flat button that hands focus to a box, a right-aligned Ok/Cancel row wired to the
 * caller's callbacks, and a read-only summary memo filled through memoText.
 */
#include "spesometro_2017/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {

QPushButton* labelButton(QWidget* parent, const QString& name, const QString& caption, QWidget* box) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(true);
    // Not auto-default, so pressing Enter while this button has the focus triggers the dialog's
    // default button rather than this one.
    button->setAutoDefault(false);
    button->setStyleSheet("text-align: left");
    // Using box as the connection's context drops the connection when box is destroyed.
    if (box)
        QObject::connect(button, &QPushButton::clicked, box, [box] { box->setFocus(); });
    return button;
}

QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& ok,
                         const std::function<void()>& cancel) {
    auto* okButton = new QPushButton("Ok", dialog);
    okButton->setObjectName("ButtonOk");
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton("Cancel", dialog);
    cancelButton->setObjectName("ButtonCancel");
    cancelButton->setAutoDefault(false);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, cancel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    return row;
}

QString memoText(const QStringList& lines) {
    QString text = lines.join('\n');
    // CR LF is replaced before a lone CR; the other order would turn "a\r\nb" into "a\n\nb", an
    // extra empty line.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return text;
}

QPlainTextEdit* addSummaryMemo(QWidget* parent, QVBoxLayout* layout, const QStringList& lines) {
    auto* label = new QLabel("Riepilogo:", parent);
    label->setObjectName("LabelRiepilogo");
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("MemoRiepilogo");
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(memoText(lines));
    layout->addWidget(label);
    layout->addWidget(memo, 1);
    return memo;
}

} // namespace brivalo::spesometro2017
