#include "forms_common/TKivInXForm.h"

#include "environment/TTabXForm.h"
#include "platform/text/HostFormat.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace brivalo::forms {
namespace {

constexpr int kLefts[3] = {40, 180, 320};
constexpr int kControlWidth = 120;
constexpr int kControlHeight = 20;
constexpr int kButtonsTop = 90;

} // namespace

TKivInXForm::TKivInXForm(QWidget* owner, const QString& userNumber, const QString& script,
                         const QString& /*companyName*/, environment::TTabXForm& environment,
                         const QStringList& variableNames)
    : QDialog(owner), m_environment(environment), m_variables(variableNames), m_userNumber(userNumber),
      m_script(script) {
    setObjectName("TKivInXForm");
    setWindowTitle("Inserimento");
    setModal(true);
    setFixedSize(282, 147);
    m_buttonOk = new QPushButton("Ok", this);
    m_buttonOk->setObjectName("ButtonOk");
    m_buttonOk->setDefault(true);
    m_buttonOk->setGeometry(15, kButtonsTop, 85, 30);
    m_buttonOk->hide();
    m_buttonCancel = new QPushButton("Cancel", this);
    m_buttonCancel->setObjectName("ButtonCancel");
    m_buttonCancel->setAutoDefault(false);
    m_buttonCancel->setGeometry(110, kButtonsTop, 85, 30);
    m_buttonCancel->hide();
    connect(m_buttonOk, &QPushButton::clicked, this, &TKivInXForm::MemorizzaClick);
    connect(m_buttonCancel, &QPushButton::clicked, this, &TKivInXForm::CancelClick);
    Esegui(INPUTEDIT_INIZIO);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QStringList TKivInXForm::scriptItems(const QString& script, const QString& situationName) {
    const QString upper = script.toUpper();
    const qsizetype at = upper.indexOf(situationName.toUpper());
    if (at < 0)
        return {};
    const qsizetype equals = upper.indexOf('=', at + situationName.size());
    if (equals < 0)
        return {};
    QStringList items;
    QString item;
    for (qsizetype i = equals + 1; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == ',' || c == ';') {
            items << item;
            item.clear();
            if (c == ';')
                return items;
        } else {
            item += c;
        }
    }
    if (!item.trimmed().isEmpty())
        items << item;
    return items;
}

void TKivInXForm::Esegui(int situation) {
    m_situation = situation;
    switch (situation) {
    case INPUTEDIT_INIZIO:
        buildControls();
        break;
    case INPUTEDIT_OK:
        storeAnswers();
        setResult(QDialog::Accepted);
        break;
    case SEMPRE_CANCEL:
        setResult(QDialog::Rejected);
        break;
    default:
        break;
    }
}

void TKivInXForm::buildControls() {
    delete m_group; // every control but the two buttons goes
    m_group = new QGroupBox(this);
    m_group->setObjectName("GropuBox");
    m_group->setGeometry(0, 0, width(), 80);
    m_group->show();
    int fields = 0;
    for (const QString& written : scriptItems(m_script, "INPUTEDIT_INIZIO")) {
        const QString item = written.toUpper();
        for (int n = 1; n <= 3; ++n) {
            const QString number = QString::number(n);
            const QString caption = m_variables.value(n - 1);
            if (item.contains("EDIT" + number)) {
                auto* edit = new QLineEdit(m_group);
                edit->setObjectName("Edit" + number);
                edit->setGeometry(kLefts[n - 1], 40, kControlWidth, kControlHeight);
                auto* button = new QPushButton(caption, m_group);
                button->setObjectName("Button" + number);
                button->setFlat(true);
                button->setAutoDefault(false);
                button->setGeometry(kLefts[n - 1], 20, kControlWidth, kControlHeight);
                connect(button, &QPushButton::clicked, edit, [edit] { edit->setFocus(); });
                ++fields;
            } else if (item.contains("COMBOBOX" + number)) {
                auto* combo = new QComboBox(m_group);
                combo->setObjectName("ComboBox" + number);
                combo->setEditable(false);
                combo->setGeometry(kLefts[n - 1], 40, kControlWidth, kControlHeight);
                auto* label = new QLabel(caption, m_group);
                label->setObjectName("Label" + number);
                label->setGeometry(kLefts[n - 1], 20, kControlWidth, kControlHeight);
                ++fields;
            }
        }
        if (item.contains("BOK"))
            m_buttonOk->show();
        if (item.contains("BCANCEL"))
            m_buttonCancel->show();
    }
    if (fields > 0) {
        // One field: a group of 199 and a dialog of 208; each further field adds 140, and the
        // buttons move 70 to the right.
        const int extra = 140 * (fields - 1);
        m_group->resize(199 + extra, 80);
        m_buttonOk->move(15 + extra / 2, kButtonsTop);
        m_buttonCancel->move(110 + extra / 2, kButtonsTop);
        setFixedSize(208 + extra, height());
    }
    if (QLineEdit* first = edit(1))
        first->setFocus();
}

QLineEdit* TKivInXForm::edit(int n) const {
    return m_group ? m_group->findChild<QLineEdit*>("Edit" + QString::number(n)) : nullptr;
}

QComboBox* TKivInXForm::comboBox(int n) const {
    return m_group ? m_group->findChild<QComboBox*>("ComboBox" + QString::number(n)) : nullptr;
}

void TKivInXForm::storeAnswers() {
    for (int n = 1; n <= 3; ++n) {
        const QString variable = m_variables.value(n - 1);
        auto store = [&](const QString& value) {
            if (variable.isEmpty())
                return;
            if (!m_environment.SetV(variable, value))
                m_environment.Inserisci("Var", variable, {}, value, {}, {}, {}, {}, m_userNumber);
        };
        if (QLineEdit* e = edit(n))
            store(e->text());
        if (QComboBox* c = comboBox(n))
            store(c->currentText());
    }
}

void TKivInXForm::setMaxLength(int length) {
    if (QLineEdit* first = edit(1))
        first->setMaxLength(length > 0 ? length : 32767);
}

void TKivInXForm::MemorizzaClick() {
    Esegui(INPUTEDIT_OK);
    if (m_closeCheck && !m_closeCheck(*this)) {
        setResult(0); // the close is aborted: the dialog stays open with the user's text
        return;
    }
    accept();
}

void TKivInXForm::CancelClick() {
    Esegui(SEMPRE_CANCEL);
    reject();
}

void TKivInXForm::closeEvent(QCloseEvent* event) {
    // Closing the window's frame is a cancel.
    if (isVisible())
        Esegui(SEMPRE_CANCEL);
    QDialog::closeEvent(event);
}

bool TKivInXForm::yearAcceptable(const QString& value, ui::UserInterface& ui) {
    if (value.isEmpty()) {
        ui.information(kEmptyYear);
        return false;
    }
    if (!text::textToDate("01/01/" + value).isValid()) {
        ui.information(kInvalidYear);
        return false;
    }
    return true;
}

bool TKivInXForm::askYear(QWidget* parent, environment::TTabXForm& environment, const QString& variable) {
    TKivInXForm dialog(parent, QString::number(environment.GetNumUser()), kScript, environment.GetDitta(),
                       environment, {variable});
    dialog.setWindowTitle(ui::kYearCaption);
    dialog.setMaxLength(4);
    dialog.setCloseCheck([&environment, variable](TKivInXForm&) {
        return yearAcceptable(environment.GetV(variable), environment.ui());
    });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace brivalo::forms
