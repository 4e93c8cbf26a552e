#include "platform/ui/QtUserInterface.h"

#include "platform/text/HostPath.h"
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
std::optional<QString> chooseWith(QFileDialog& dialog) {
    dialog.setObjectName("FileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return text::hostPath(dialog.selectedFiles().constFirst());
}

} // namespace

void QtUserInterface::message(MessageKind kind, const QString& text) {
    QMessageBox box(iconOf(kind), titleOf(kind), shownText(text), QMessageBox::Ok, m_parent);
    box.setObjectName("MessageBox");
    box.exec();
}

bool QtUserInterface::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, titleOf(MessageKind::Confirmation), shownText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName("MessageBox");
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
    QFileDialog dialog(m_parent, caption, text::nativePath(folder), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chooseWith(dialog);
}

std::optional<QString> QtUserInterface::saveFileName(const QString& caption, const QString& proposedPath,
                                                     const QString& filter) {
    QFileDialog dialog(m_parent, caption, text::nativePath(proposedPath), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chooseWith(dialog);
}

std::optional<QString> QtUserInterface::existingFolder(const QString& caption, const QString& folder) {
    QFileDialog dialog(m_parent, caption, text::nativePath(folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chooseWith(dialog);
}

} // namespace brivalo::ui
