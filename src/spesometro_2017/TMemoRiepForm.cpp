/*
 * Builds the modal summary dialog: the summary memo from DialogParts filled with the given lines,
 * and a single Ok button on the right that accepts it.
 */
#include "spesometro_2017/TMemoRiepForm.h"

#include "spesometro_2017/DialogParts.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {

TMemoRiepForm::TMemoRiepForm(QWidget* parent, const QStringList& lines) : QDialog(parent) {
    setObjectName("TMemoRiepForm");
    setWindowTitle("Comunicazione");
    setModal(true);
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    m_memo = addSummaryMemo(this, layout, lines);
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ButtonOk");
    // Default, so Enter closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

QString TMemoRiepForm::text() const {
    return m_memo->toPlainText();
}

} // namespace brivalo::spesometro2017
