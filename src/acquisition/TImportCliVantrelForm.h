#pragma once
// The dialog "Integrazione clienti Vantrel": the path of the agenda archive (read-only), a
// button that chooses the file ("Archivio &Vantrel": Interbase archives, starting in the
// folder of the current path when it exists), "Ok" and "Cancel".

#include <QDialog>

class QLineEdit;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::acquisition {

class TImportCliVantrelForm : public QDialog {
    Q_OBJECT
public:
    /// `path` in host form; the file chooser is asked through `ui`.
    TImportCliVantrelForm(ui::UserInterface& ui, const QString& path, QWidget* parent = nullptr);

    /// The path the field holds (host form).
    QString path() const;

    void ButtonArchivioVantrelClick();

private:
    ui::UserInterface& m_ui;
    QLineEdit* m_path;
};

} // namespace brivalo::acquisition
