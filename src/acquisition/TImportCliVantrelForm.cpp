#include "acquisition/TImportCliVantrelForm.h"

#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::acquisition {

TImportCliVantrelForm::TImportCliVantrelForm(ui::UserInterface& ui, const QString& path, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_path(new QLineEdit(path, this)) {
    setObjectName("TImportCliVantrelForm");
    setWindowTitle("Integrazione clienti Vantrel");
    setModal(true);
    resize(480, 120);
    m_path->setObjectName("EditArchivioVantrel");
    m_path->setReadOnly(true);
    auto* choose = new QPushButton("Archivio &Vantrel", this);
    choose->setObjectName("ButtonArchivioVantrel");
    choose->setAutoDefault(false);
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("ButtonOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("ButtonCancel");
    cancel->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &TImportCliVantrelForm::ButtonArchivioVantrelClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* file = new QHBoxLayout;
    file->addWidget(m_path, 1);
    file->addWidget(choose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(file);
    layout->addLayout(buttons);
}

QString TImportCliVantrelForm::path() const {
    return m_path->text();
}

void TImportCliVantrelForm::ButtonArchivioVantrelClick() {
    const QString folder = text::hostPath(QFileInfo(text::nativePath(path())).absolutePath());
    const bool exists = !path().isEmpty() && QDir(text::nativePath(folder)).exists();
    if (const std::optional<QString> chosen =
            m_ui.openFileName("Selezione archivio", exists ? text::withTrailingBackslash(folder) : QString(),
                              "Archivi Interbase (*.gdb *.fdb)"))
        m_path->setText(*chosen);
}

} // namespace brivalo::acquisition
