#include "grid/RadioGroup.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace brivalo::grid {

QButtonGroup* radioGroup(QGroupBox* box, const QString& baseName, const QStringList& captions, int checked,
                         Qt::Orientation orientation) {
    box->setObjectName(baseName);
    auto* group = new QButtonGroup(box);
    auto* layout =
        new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], box);
        button->setObjectName(baseName + QString::number(i));
        button->setChecked(i == checked);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

} // namespace brivalo::grid
