#include "HostMenu.h"

#include "ExportCatalog.h"
#include "WindowLauncher.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace brivalo::host {

HostMenu::HostMenu(WindowLauncher* launcher, const QString& libraryStatus, qint32 user, qint32 slot,
                   QWidget* parent)
    : QWidget(parent), m_launcher(launcher) {
    setObjectName("BrivaloHostMenu");
    setWindowTitle("Brivalo - Comunicazioni IVA");

    auto* title = new QLabel("Scegliere la funzione da aprire:", this);
    title->setObjectName("LabelTitolo");

    m_list = new QListWidget(this);
    m_list->setObjectName("ListaFunzioni");
    for (const ExportEntry& entry : ExportCatalog::entries()) {
        auto* item = new QListWidgetItem(entry.description, m_list);
        item->setToolTip(entry.exportName);
        item->setData(Qt::UserRole, entry.exportName);
    }
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemActivated, this, [this] { openSelected(); });

    m_user = new QSpinBox(this);
    m_user->setObjectName("SpinUtente");
    m_user->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    m_user->setValue(user);
    m_slot = new QSpinBox(this);
    m_slot->setObjectName("SpinFinestra");
    m_slot->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    m_slot->setValue(slot);
    auto* numbers = new QFormLayout;
    numbers->addRow("Numero utente:", m_user);
    numbers->addRow("Finestra dell'host (IDFINESTRA):", m_slot);

    auto* open = new QPushButton("&Apri", this);
    open->setObjectName("ButtonApri");
    open->setDefault(true);
    connect(open, &QPushButton::clicked, this, &HostMenu::openSelected);
    auto* quit = new QPushButton("&Esci", this);
    quit->setObjectName("ButtonEsci");
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(quit);

    m_status = new QLabel(libraryStatus, this);
    m_status->setObjectName("LabelLibreria");
    m_status->setWordWrap(true);
    open->setEnabled(launcher != nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_list, 1);
    layout->addLayout(numbers);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(460, 520);
}

void HostMenu::openSelected() {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item || !m_launcher)
        return;
    const QString exportName = item->data(Qt::UserRole).toString();
    const LaunchResult result = m_launcher->launch(exportName, m_user->value(), m_slot->value());
    if (!result.called) {
        QMessageBox::critical(
            this, "Errore",
            QString("Impossibile aprire la funzione %1.\n%2").arg(item->text(), result.error));
        return;
    }
    m_status->setText(result.warning ? "Attenzione: " + *result.warning
                                     : QString("Aperta: %1 (%2)").arg(item->text(), exportName));
}

} // namespace brivalo::host
