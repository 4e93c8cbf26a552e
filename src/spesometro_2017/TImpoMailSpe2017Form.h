#pragma once
// The mail account dialog of the 2017 communication, opened modally by the export
// window's "Impo. mail" with the window's environment. It reads the Spe17_Mail_ keys
// when it is created and writes them all on "Ok" (MailSettingsStore: as typed, the
// password sealed); "Cancel" closes without writing. The password box is masked. Each
// label button puts the focus on its box.

#include "spesometro_2017/MailSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brivalo::spesometro2017 {

class TImpoMailSpe2017Form : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Impostazioni invio mail - Ditta:";
    static constexpr const char* kPasswordUnreadable =
        "La password di posta memorizzata non può essere letta su questa installazione: impostarla di nuovo.";
    /// The longest password the box takes (its sealed form must fit a TABX text).
    static constexpr int kPasswordLength = 64;

    TImpoMailSpe2017Form(QWidget* parent, environment::TTabXForm& environment);

    /// Shows the stored settings in the boxes.
    void CaricaParametri();
    /// Writes the boxes; false (after its message) when they could not be saved.
    bool SalvaParametri();
    void ButtonOkClick();
    void ButtonCancelClick();

private:
    environment::TTabXForm& m_environment;
    MailSettingsStore m_store;
    QLineEdit* m_descrAccount;
    QLineEdit* m_indirizzo;
    QLineEdit* m_nomeAccount;
    QLineEdit* m_password;
    QLineEdit* m_smtp;
    QLineEdit* m_portaSmtp;
    QCheckBox* m_connessioneCifrata;
    QLineEdit* m_oggettoMail;
    QPlainTextEdit* m_testoMail;
};

} // namespace brivalo::spesometro2017
