/*
 * Pairs a drive list with a folder tree over QFileSystemModel: choosing a drive moves the tree to
 * it, and selectFolder moves both the list and the tree to a path. Paths come in and go out in
 * host form and are turned into native form to query the model. Each list item keeps the drive's
 * Qt path as its data.
 */
#include "spesometro_2017/TSelDir17Form.h"

#include "platform/text/HostPath.h"
#include "spesometro_2017/DialogParts.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {

TSelDir17Form::TSelDir17Form(QWidget* parent, const QString& startFolder, const QString& hostFolder)
    : QDialog(parent) {
    setObjectName("TSelDir17Form");
    setWindowTitle("Selezione percorso");
    setModal(true);
    resize(420, 460);

    auto* label = new QLabel(QString::fromUtf8("Unità disco:"), this);
    label->setObjectName("LabelUnita");
    m_drives = new QComboBox(this);
    m_drives->setObjectName("ComboUnita");
    for (const QFileInfo& drive : QDir::drives())
        m_drives->addItem(text::hostPath(drive.absoluteFilePath()), drive.absoluteFilePath());
    m_model = new QFileSystemModel(this);
    // Folders and drives only, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setObjectName("TreeCartelle");
    m_tree->setModel(m_model);
    // Only the name column stays visible.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();

    connect(m_drives, &QComboBox::activated, this, &TSelDir17Form::driveChosen);

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(label);
    driveRow->addWidget(m_drives, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(driveRow);
    layout->addWidget(m_tree, 1);
    layout->addLayout(okCancelRow(
        this, [this] { accept(); }, [this] { reject(); }));

    selectFolder(startFolder.isEmpty() ? hostFolder : startFolder);
}

void TSelDir17Form::driveChosen(int index) {
    const QModelIndex root = m_model->index(m_drives->itemData(index).toString());
    m_tree->setCurrentIndex(root);
    m_tree->scrollTo(root);
}

void TSelDir17Form::selectFolder(const QString& folder) {
    const QString native = QDir(text::nativePath(folder)).absolutePath();
    // Every drive whose path prefixes the folder, ignoring case, sets the list, so the last match
    // in the list wins.
    for (int i = 0; i < m_drives->count(); ++i)
        if (native.startsWith(m_drives->itemData(i).toString(), Qt::CaseInsensitive))
            m_drives->setCurrentIndex(i);
    const QModelIndex index = m_model->index(native);
    // A path the model cannot resolve leaves the tree's current folder unchanged.
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
}

QString TSelDir17Form::selectedFolder() const {
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return {};
    return text::withTrailingBackslash(text::hostPath(m_model->filePath(index)));
}

} // namespace brivalo::spesometro2017
