#include "FixtureInputForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace brivalo::testing::hostfixture {

FixtureInputForm::FixtureInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TFixtureInputForm");
    setWindowTitle("Valore richiesto");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("Edit1");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ButtonOk");
    auto* cancel = new QPushButton("Annulla", this);
    cancel->setObjectName("ButtonCancel");
    connect(ok, &QPushButton::clicked, this, &FixtureInputForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(ok);
    layout->addWidget(cancel);
}

QString FixtureInputForm::value() const {
    return m_edit->text();
}

void FixtureInputForm::okClicked() {
    if (m_edit->text().isEmpty()) {
        QMessageBox box(QMessageBox::Warning, "Attenzione", "Impostare un valore.", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    accept();
}

} // namespace brivalo::testing::hostfixture
