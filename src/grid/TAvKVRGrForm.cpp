#include "grid/TAvKVRGrForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brivalo::grid {

TAvKVRGrForm::TAvKVRGrForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TAvKVRGrForm");
    setWindowTitle("Avviso");
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* text = new QLabel(kText, this);
    text->setObjectName("LabelAvviso");
    text->setWordWrap(true);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ButtonOK");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("ButtonCancel");
    cancel->setDefault(true); // a careless Enter loses nothing
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
}

} // namespace brivalo::grid
