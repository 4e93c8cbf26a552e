#pragma once
// The folder chooser of the export window's "Percorso files" ("Selezione percorso"): a
// drive list ("Unità disco:") bound to a folder tree, "Ok" and "Cancel". It starts on the
// folder given, or on the host's program folder when none is given; "Ok" answers the
// folder selected in the tree (host form, with its trailing backslash).

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace brivalo::spesometro2017 {

class TSelDir17Form : public QDialog {
    Q_OBJECT
public:
    /// Folders in host form.
    TSelDir17Form(QWidget* parent, const QString& startFolder, const QString& hostFolder);

    /// The folder selected in the tree, host form with a trailing backslash; "" when none.
    QString selectedFolder() const;
    /// Selects a folder (host form) in the tree, and its drive in the list.
    void selectFolder(const QString& folder);

private:
    void driveChosen(int index);

    QComboBox* m_drives;
    QTreeView* m_tree;
    QFileSystemModel* m_model;
};

} // namespace brivalo::spesometro2017
