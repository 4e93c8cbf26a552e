#include "platform/ui/ItalianButtons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace brivalo::ui {
namespace {

// Qt's texts of the standard buttons, as Qt looks them up in its translations.
bool qtTextsTranslated() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

} // namespace

QString italianButtonText(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return QString::fromUtf8("Sì");
    case QMessageBox::No:
        return "No";
    case QMessageBox::Cancel:
        return "Annulla";
    case QMessageBox::Ok:
        return "OK";
    case QMessageBox::Close:
        return "Chiudi";
    default:
        return {};
    }
}

void nameStandardButtons(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
        const QString text = italianButtonText(box.standardButton(button));
        if (!text.isEmpty())
            button->setText(text);
    }
}

void nameStandardButtons(QDialogButtonBox& box) {
    for (QAbstractButton* button : box.buttons()) {
        const auto standard = QMessageBox::StandardButton(int(box.standardButton(button)));
        const QString text = italianButtonText(standard);
        if (!text.isEmpty())
            button->setText(text);
    }
}

bool loadQtItalianTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (qtTextsTranslated())
        return true;
    // Owned by the application, which keeps it installed for its lifetime.
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return qtTextsTranslated();
}

} // namespace brivalo::ui
