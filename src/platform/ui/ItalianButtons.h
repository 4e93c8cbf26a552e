#pragma once
// The standard buttons in Italian. The message boxes name their buttons themselves ("Sì",
// "No", "Annulla", "OK", "Chiudi"), so they read the same with or without Qt's translations;
// Qt's own Italian translations (Debian package qt6-translations-l10n) are loaded as well when
// the host has loaded none, for the texts of Qt's own dialogs (file choosers, print preview).

#include <QMessageBox>
#include <QString>

class QDialogButtonBox;

namespace brivalo::ui {

/// The Italian text of a standard button; empty for one without a fixed text here.
QString italianButtonText(QMessageBox::StandardButton button);
/// Gives the standard buttons of a message box their Italian texts.
void nameStandardButtons(QMessageBox& box);
/// The same for a dialog's button box.
void nameStandardButtons(QDialogButtonBox& box);

/// Loads Qt's Italian translations into the application unless its standard texts are
/// already translated (the host loaded translations of its own). True when Qt's texts are
/// translated afterwards; false when the translation files are missing.
bool loadQtItalianTranslations();

} // namespace brivalo::ui
