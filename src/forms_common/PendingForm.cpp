#include "forms_common/PendingForm.h"

#include "forms_common/FormCaption.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::forms {

PendingForm::PendingForm(const QString& className, const QString& designCaption,
                         environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent) {
    setObjectName(className);
    setWindowTitle(composeCaption(designCaption, environment));
    auto* label = new QLabel("Funzione non ancora disponibile in questa versione.", this);
    label->setObjectName("LabelInfo");
    auto* close = new QPushButton("Chiudi", this);
    close->setObjectName("ButtonChiudi");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 160);
}

} // namespace brivalo::forms
