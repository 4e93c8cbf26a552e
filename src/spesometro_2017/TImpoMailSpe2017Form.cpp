/*
 * Modal dialog that edits the mail account used to send the files. The constructor creates the
 * fields, lays them out beside their caption buttons and only then fills them from the store, so
 * loading always finds every field in place. OK saves through the same store and closes only when
 * the save succeeds; Cancel closes without saving.
 */
#include "spesometro_2017/TImpoMailSpe2017Form.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "spesometro_2017/DialogParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brivalo::spesometro2017 {
namespace {

QLineEdit* newEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TImpoMailSpe2017Form::TImpoMailSpe2017Form(QWidget* parent, environment::TTabXForm& environment)
    : QDialog(parent), m_environment(environment), m_store(environment) {
    setObjectName("TImpoMailSpe2017Form");
    setWindowTitle(forms::composeCaption(kCaption, environment));
    setModal(true);
    resize(560, 420);

    m_descrAccount = newEdit(this, "EditDescrAccount");
    m_indirizzo = newEdit(this, "EditIndirizzo");
    m_nomeAccount = newEdit(this, "EditNomeAccount");
    m_password = newEdit(this, "EditPassword");
    // The password is masked and capped at kPasswordLength characters. The input-method hints ask
    // keyboards not to show, predict or learn its text.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordLength);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_smtp = newEdit(this, "EditSmtp");
    m_portaSmtp = newEdit(this, "EditPortaSmtp");
    m_portaSmtp->setMaximumWidth(70);
    // The checkbox only records whether encryption is required; its caption states the connection
    // rule, with port 465 treated as SSL/TLS.
    m_connessioneCifrata =
        new QCheckBox("Connessione cifrata obbligatoria (STARTTLS; con la porta 465 sempre SSL/TLS)", this);
    m_connessioneCifrata->setObjectName("CheckConnessioneCifrata");
    m_oggettoMail = newEdit(this, "EditOggettoMail");
    m_testoMail = new QPlainTextEdit(this);
    m_testoMail->setObjectName("MemoTestoMail");

    auto* grid = new QGridLayout(this);
    grid->addWidget(labelButton(this, "ButtonDescrAccount", "Descr. account", m_descrAccount), 0, 0);
    grid->addWidget(m_descrAccount, 0, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonIndirizzo", "Indirizzo posta", m_indirizzo), 1, 0);
    grid->addWidget(m_indirizzo, 1, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonNomeAccount", "Nome account", m_nomeAccount), 2, 0);
    grid->addWidget(m_nomeAccount, 2, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonPassword", "Password", m_password), 3, 0);
    grid->addWidget(m_password, 3, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonSmtp", "SMTP", m_smtp), 4, 0);
    grid->addWidget(m_smtp, 4, 1);
    grid->addWidget(labelButton(this, "ButtonPorta", "Porta", m_portaSmtp), 4, 2);
    grid->addWidget(m_portaSmtp, 4, 3);
    grid->addWidget(m_connessioneCifrata, 5, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonOggetto", "Oggetto di default", m_oggettoMail), 6, 0);
    grid->addWidget(m_oggettoMail, 6, 1, 1, 3);
    grid->addWidget(labelButton(this, "ButtonTesto", "Testo di default", m_testoMail), 7, 0, Qt::AlignTop);
    grid->addWidget(m_testoMail, 7, 1, 1, 3);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);

    // Row 8 spans all four columns. The callbacks route OK and Cancel through the named handlers.
    grid->addLayout(okCancelRow(
                        this, [this] { ButtonOkClick(); }, [this] { ButtonCancelClick(); }),
                    8, 0, 1, 4);

    CaricaParametri();
}

void TImpoMailSpe2017Form::CaricaParametri() {
    const MailSettingsStore::Loaded loaded = m_store.load();
    const MailSettings& s = loaded.settings;
    m_descrAccount->setText(s.descrAccount);
    m_indirizzo->setText(s.indirizzo);
    m_nomeAccount->setText(s.nomeAccount);
    m_password->setText(s.password);
    m_smtp->setText(s.smtp);
    m_portaSmtp->setText(s.portaSmtp);
    m_connessioneCifrata->setChecked(s.connessioneCifrata);
    m_oggettoMail->setText(s.oggettoMail);
    m_testoMail->setPlainText(s.testoMail);
    // The warning comes after every field is filled, so the user can still see the other settings.
    // The password field shows whatever the loaded settings carry.
    if (loaded.passwordUnreadable)
        m_environment.ui().warning(kPasswordUnreadable);
}

bool TImpoMailSpe2017Form::SalvaParametri() {
    MailSettings s;
    s.descrAccount = m_descrAccount->text();
    s.indirizzo = m_indirizzo->text();
    s.nomeAccount = m_nomeAccount->text();
    s.password = m_password->text();
    s.smtp = m_smtp->text();
    s.portaSmtp = m_portaSmtp->text();
    s.connessioneCifrata = m_connessioneCifrata->isChecked();
    s.oggettoMail = m_oggettoMail->text();
    s.testoMail = m_testoMail->toPlainText();
    // save reports success with an empty string. Any other text is the error shown to the user,
    // and OK then leaves the dialog open.
    const QString failure = m_store.save(s);
    if (failure.isEmpty())
        return true;
    m_environment.ui().error(failure);
    return false;
}

void TImpoMailSpe2017Form::ButtonOkClick() {
    // The dialog is accepted only after a successful save, so a failed write never closes it as if
    // it had been saved.
    if (SalvaParametri())
        accept();
}

void TImpoMailSpe2017Form::ButtonCancelClick() {
    reject();
}

} // namespace brivalo::spesometro2017
