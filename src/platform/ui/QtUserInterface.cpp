#include "platform/ui/QtUserInterface.h"

#include "platform/text/HostPath.h"
#include "platform/ui/ItalianButtons.h"
#include "platform/ui/TwoFieldDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace brivalo::ui {
namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Error:
        return "Errore";
    case MessageKind::Warning:
        return "Attenzione";
    case MessageKind::Information:
        return "Informazione";
    case MessageKind::Confirmation:
        return "Conferma";
    case MessageKind::Plain:
        break;
    }
    return QApplication::applicationName();
}

// Messages may separate their lines with "\r" alone; a Qt label breaks lines only at
// "\n", so every line end becomes one.
QString shownText(QString text) {
    return text.replace("\r\n", "\n").replace('\r', '\n');
}

// Qt's own dialog (not the desktop's), so that it looks the same everywhere and scripts
// can answer it; paths cross it in native form and come back in host form.
std::optional<QString> chooseFile(QWidget* parent, const QString& caption, const QString& startPath,
                                  const QString& filter, QFileDialog::FileMode mode,
                                  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen) {
    QFileDialog dialog(parent, caption, text::nativePath(startPath), filter);
    dialog.setObjectName("FileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(mode);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return text::hostPath(dialog.selectedFiles().constFirst());
}

} // namespace

void QtUserInterface::message(MessageKind kind, const QString& text) {
    QMessageBox box(iconOf(kind), titleOf(kind), shownText(text), QMessageBox::Ok, m_parent);
    box.setObjectName("MessageBox");
    nameStandardButtons(box);
    box.exec();
}

bool QtUserInterface::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, titleOf(MessageKind::Confirmation), shownText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName("MessageBox");
    nameStandardButtons(box);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QStringList> QtUserInterface::askTwoFields(const QString& caption, const QString& label,
                                                         const QStringList& initial) {
    TKivIn2Form dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setPrompt(label);
    dialog.setValues(initial.value(0), initial.value(1));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QStringList{dialog.firstValue(), dialog.secondValue()};
}

std::optional<QString> QtUserInterface::openFileName(const QString& caption, const QString& folder,
                                                     const QString& filter) {
    return chooseFile(m_parent, caption, folder, filter, QFileDialog::ExistingFile);
}

std::optional<QString> QtUserInterface::saveFileName(const QString& caption, const QString& proposedPath,
                                                     const QString& filter) {
    return chooseFile(m_parent, caption, proposedPath, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

std::optional<QString> QtUserInterface::existingFolder(const QString& caption, const QString& folder) {
    return chooseFile(m_parent, caption, folder, QString(), QFileDialog::Directory);
}

} // namespace brivalo::ui
