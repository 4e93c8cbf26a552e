/*
 * Builds the modal summary dialog of the multiple-instance check: the memo of findings above a
 * right-aligned pair of buttons. Each button only ends the dialog, with accept or reject, so the
 * caller learns the choice from the result of exec().
 */
#include "spesometro_2017/TCheckSoggMultiForm.h"

#include "spesometro_2017/DialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {

TCheckSoggMultiForm::TCheckSoggMultiForm(QWidget* parent, const QStringList& lines, bool correctable)
    : QDialog(parent) {
    setObjectName("TCheckSoggMultiForm");
    setWindowTitle("Check soggetti con istanze multiple nelle anagrafiche");
    setModal(true);
    resize(877, 609);
    auto* layout = new QVBoxLayout(this);
    addSummaryMemo(this, layout, lines);
    auto* correct = new QPushButton("Chiudi e correggi", this);
    correct->setObjectName("ButtonChiudiECorreggi");
    // The caller passes false when there is nothing to correct, so only "Chiudi" can end the
    // dialog.
    correct->setEnabled(correctable);
    correct->setAutoDefault(false);
    auto* close = new QPushButton("Chiudi", this);
    close->setObjectName("ButtonChiudi");
    close->setAutoDefault(false);
    connect(correct, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(correct);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace brivalo::spesometro2017
