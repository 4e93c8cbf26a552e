/*
 * Tests of the mail settings dialog, each built on its own MailEnvironment. Settings are saved
 * beforehand through MailSettingsStore, and the dialog is constructed on the same environment. Its
 * controls are then found by object name to be read or filled in, and Ok or Cancel is clicked by
 * name. The dialog's result, the store's contents and the messages recorded by env.ui() are
 * checked afterwards.
 */
#include "spesometro_2017/TImpoMailSpe2017Form.h"

#include "MailEnvironment.h"
#include "platform/mail/SecretCipher.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::mail::SecretCipher;
using brivalo::testing::MailEnvironment;

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void; a missing box is reported with its name and null is returned.
QLineEdit* edit(QWidget& form, const char* name) {
    auto* box = form.findChild<QLineEdit*>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// Returns void, so ASSERT_NE can be used; on a missing button it returns without clicking.
void click(QWidget& form, const char* name) {
    auto* button = form.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace

TEST(TImpoMailSpe2017FormTest, ShowsTheStoredAccountWithThePasswordMasked) {
    MailEnvironment env;
    MailSettings stored = MailEnvironment::settingsFor(587, "pa'ss");
    stored.connessioneCifrata = true;
    ASSERT_EQ(MailSettingsStore(env.environment()).save(stored), "");

    TImpoMailSpe2017Form form(nullptr, env.environment());
    // The title carries the environment's company and user; the boxes below must show exactly what
    // was saved, the port 587 as text.
    EXPECT_EQ(form.windowTitle(), "Impostazioni invio mail - Ditta: DITTA PROVA - Utente: MARIO");
    EXPECT_EQ(edit(form, "EditDescrAccount")->text(), "Studio Rossi");
    EXPECT_EQ(edit(form, "EditIndirizzo")->text(), "studio@prova.it");
    EXPECT_EQ(edit(form, "EditNomeAccount")->text(), "mario");
    EXPECT_EQ(edit(form, "EditSmtp")->text(), "127.0.0.1");
    EXPECT_EQ(edit(form, "EditPortaSmtp")->text(), "587");
    EXPECT_EQ(edit(form, "EditOggettoMail")->text(), "Spesometro: i file dell'anno");
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("MemoTestoMail")->toPlainText(), stored.testoMail);
    EXPECT_TRUE(form.findChild<QCheckBox*>("CheckConnessioneCifrata")->isChecked());
    QLineEdit* password = edit(form, "EditPassword");
    // The password is kept in clear in text() but masked by the echo mode, so displayText() must
    // not contain it.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "pa'ss");
    EXPECT_FALSE(password->displayText().contains("pa'ss"));
    // A password that can be read shows no message.
    EXPECT_TRUE(env.ui().shown().empty());
}

// Cancel must leave the store without rows, while Ok writes every box as typed: a non-numeric
// port, a multi-line text and an untouched empty account name.
TEST(TImpoMailSpe2017FormTest, OkWritesEveryBoxAndCancelNothing) {
    MailEnvironment env;
    {
        TImpoMailSpe2017Form form(nullptr, env.environment());
        edit(form, "EditDescrAccount")->setText("Studio D'Amico");
        edit(form, "EditPassword")->setText("nuova'");
        edit(form, "EditPortaSmtp")->setText("porta");
        click(form, "ButtonCancel");
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // "<no row>" is what storedValue reports for a key with no row, proving Cancel wrote nothing.
    EXPECT_EQ(env.storedValue("Spe17_Mail_DescrAccount"), "<no row>");

    TImpoMailSpe2017Form form(nullptr, env.environment());
    edit(form, "EditDescrAccount")->setText("Studio D'Amico");
    edit(form, "EditIndirizzo")->setText("studio@prova.it");
    edit(form, "EditPassword")->setText("nuova'");
    edit(form, "EditPortaSmtp")->setText("porta");
    form.findChild<QPlainTextEdit*>("MemoTestoMail")->setPlainText("Riga 1\nRiga 2");
    click(form, "ButtonOk");
    EXPECT_EQ(form.result(), QDialog::Accepted);

    const MailSettings saved = MailSettingsStore(env.environment()).load().settings;
    EXPECT_EQ(saved.descrAccount, "Studio D'Amico");
    EXPECT_EQ(saved.password, "nuova'");
    EXPECT_EQ(saved.portaSmtp, "porta");
    EXPECT_EQ(saved.testoMail, "Riga 1\nRiga 2");
    EXPECT_EQ(saved.nomeAccount, "");
    // The raw stored value must be the sealed form, not the plain password.
    EXPECT_TRUE(SecretCipher::isSealed(env.storedValue("Spe17_Mail_Password")));
}

TEST(TImpoMailSpe2017FormTest, APasswordThatCannotBeReadIsSaid) {
    MailEnvironment env;
    MailSettingsStore store(env.environment());
    ASSERT_EQ(store.save(MailEnvironment::settingsFor(25, "segreta")), "");
    // Removing the key file leaves the sealed password unreadable: the box stays empty and exactly
    // one message, kPasswordUnreadable, is shown.
    QFile::remove(store.keyFile());
    TImpoMailSpe2017Form form(nullptr, env.environment());
    EXPECT_EQ(edit(form, "EditPassword")->text(), "");
    EXPECT_EQ(env.ui().texts(), QStringList({TImpoMailSpe2017Form::kPasswordUnreadable}));
}

TEST(TImpoMailSpe2017FormTest, AFailedSaveKeepsTheDialogOpen) {
    MailEnvironment env;
    TImpoMailSpe2017Form form(nullptr, env.environment());
    QFile::remove(MailSettingsStore(env.environment()).keyFile());
    // A folder at the key file's path makes sealing fail when Ok saves.
    QDir().mkpath(MailSettingsStore(env.environment()).keyFile());
    edit(form, "EditPassword")->setText("segreta");
    // -1 is neither Accepted nor Rejected, so a result still -1 afterwards proves the dialog was
    // neither accepted nor rejected.
    form.setResult(-1);
    click(form, "ButtonOk");
    EXPECT_EQ(form.result(), -1);
    EXPECT_EQ(env.ui().texts(), QStringList({MailSettingsStore::kNotSealed}));
}
