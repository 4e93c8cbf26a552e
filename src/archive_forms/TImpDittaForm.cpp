/*
 * Builds the company settings window from the setting-key dictionary and keeps it in step with the
 * parameter store. Each key on a page gets its controls plus a Field of get/set lambdas in
 * m_fields, so CaricaCampi, values and setEditMode handle every key alike without knowing the
 * control types. The constructor starts a no-wait concurrency transaction, copies every key from
 * the parameter store into m_held and shows it in view mode. Memorizza checks the typed values,
 * writes them through CompanySettingsStore on that transaction, rereads them, makes them the new
 * m_held, copies them into the parameter store and returns to view mode.
 */
#include "archive_forms/TImpDittaForm.h"

#include "archive_forms/CompanySettingKeys.h"
#include "archive_forms/CompanySettingsChecks.h"
#include "archive_forms/CompanySettingsStore.h"
#include "archive_forms/SpeinfoLayoutCheck.h"
#include "archive_forms/StateButton.h"
#include "environment/RecordMessages.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormControls.h"
#include "forms_common/TEditData.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brivalo::archive_forms {
namespace {

using forms::namedButton;

// Letters typed into an upper-case field become capitals as they are typed.
void keepUpperCase(QLineEdit* edit) {
    // textEdited fires only for the user's typing, not for setText, so the setText below does not
    // run this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        // Text that is already upper case is left alone, so the cursor and any selection stay as
        // they are.
        if (upper == text)
            return;
        // setText moves the cursor to the end; saving and restoring it lets typing in the middle
        // of the text go on where it was.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

} // namespace

TImpDittaForm::TImpDittaForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    forms::prepareWindow(this, "TImpDittaForm", kDesignCaption, environment, {830, 562});

    // The one transaction of the window: Memorizza's CompanySettingsStore writes and rereads
    // through it.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    // A failed start is only logged: the window still opens with the stored values.
    try {
        m_transaction->start();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura impostazioni ditta", e.technical());
    }
    // The order matters: buildControls fills m_fields through addField, and CaricaCampi can only
    // show values in fields that exist; m_held is taken first so "&Annulla" has something to
    // restore.
    buildControls();
    m_held = storeValues();
    CaricaCampi(m_held);
    m_notebook->setCurrentIndex(0);
}

TImpDittaForm::~TImpDittaForm() = default;

void TImpDittaForm::buildControls() {
    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName("Notebook1");
    m_notebook->setTabPosition(QTabWidget::South);
    // buildPage uses int(page) to index its four-name table, so each page listed here must convert
    // to 0 to 3; the tabs follow this list's order.
    for (SettingPage page : {SettingPage::Anagrafiche, SettingPage::OpzAllCliFor, SettingPage::OpzSpesometro,
                             SettingPage::SoggettoComunicazione}) {
        // A page taller than the window scrolls, so the window keeps its design size.
        auto* scroll = new QScrollArea(m_notebook);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(buildPage(int(page)));
        m_notebook->addTab(scroll, pageCaption(page));
    }

    auto* memorizza = namedButton("ButtonMemorizza", "&Memorizza", this);
    auto* annulla = namedButton("ButtonAnnulla", "&Annulla", this);
    m_buttonEditX = namedButton("ButtonEditX", "Edit &X", this);
    m_buttonChiudi = namedButton("ButtonChiudi", "Ch&iudi", this);
    m_buttonAggiorna = new StateButton(this);
    connect(memorizza, &QPushButton::clicked, this, &TImpDittaForm::ButtonMemorizzaClick);
    connect(annulla, &QPushButton::clicked, this, &TImpDittaForm::ButtonAnnullaClick);
    connect(m_buttonEditX, &QPushButton::clicked, this, &TImpDittaForm::ButtonEditXClick);
    connect(m_buttonChiudi, &QPushButton::clicked, this, &TImpDittaForm::ButtonChiudiClick);
    connect(m_buttonAggiorna, &QPushButton::clicked, this, &TImpDittaForm::ButtonAggiornaClick);

    auto* buttons = new QVBoxLayout;
    // The casts give the initializer list a single element type for the buttons of different
    // classes.
    for (QWidget* b : {static_cast<QWidget*>(m_buttonAggiorna), static_cast<QWidget*>(memorizza),
                       static_cast<QWidget*>(annulla), static_cast<QWidget*>(m_buttonEditX),
                       static_cast<QWidget*>(m_buttonChiudi)})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the notebook all the width the button column does not take.
    layout->addWidget(m_notebook, 1);
    layout->addLayout(buttons);
}

QWidget* TImpDittaForm::buildPage(int pageNumber) {
    const auto page = SettingPage(pageNumber);
    static const char* const kPageNames[] = {"Anagrafiche", "OpzAllCliFor", "OpzSpesometro",
                                             "SoggettoComunicazione"};
    auto* widget = new QWidget;
    widget->setObjectName(kPageNames[pageNumber]);
    auto* pageLayout = new QVBoxLayout(widget);
    // One form layout per group title, created on first use, so groups appear in the order their
    // first key has in the dictionary.
    QMap<QString, QFormLayout*> groups; // by title; "" is the page itself
    auto formFor = [&](const QString& title) {
        if (QFormLayout* form = groups.value(title))
            return form;
        auto* form = new QFormLayout;
        if (title.isEmpty()) {
            pageLayout->addLayout(form);
        } else {
            auto* box = new QGroupBox(title, widget);
            // The number is the count of forms made before this one: if the page's untitled form
            // came first, the first group box is "Group1", otherwise "Group0".
            box->setObjectName("Group" + QString::number(groups.size()));
            box->setLayout(form);
            pageLayout->addWidget(box);
        }
        groups.insert(title, form);
        return form;
    };
    // A field with a caption button that puts the focus into it.
    auto captioned = [&](const CompanySettingKey& k, QWidget* field) {
        auto* caption = namedButton(("Button" + k.key), k.caption, widget);
        caption->setFlat(true);
        caption->setFocusPolicy(Qt::NoFocus);
        connect(caption, &QPushButton::clicked, field, [field] { field->setFocus(); });
        formFor(k.group)->addRow(caption, field);
    };

    // The whole dictionary is walked for each page; rows keep the dictionary's order within their
    // group.
    for (const CompanySettingKey& k : companySettingKeys()) {
        if (k.page != page)
            continue;
        switch (k.kind) {
        case SettingKind::Text:
        case SettingKind::Memo:
        case SettingKind::Date: {
            // Date keys get a TEditData; Text and Memo keys a plain QLineEdit.
            QLineEdit* edit =
                k.kind == SettingKind::Date ? new forms::TEditData(widget) : new QLineEdit(widget);
            edit->setObjectName("Edit" + k.key);
            // A maximum length of zero or less keeps the QLineEdit default.
            if (k.maxLength > 0)
                edit->setMaxLength(k.maxLength);
            if (k.upperCase)
                keepUpperCase(edit);
            // Only keys with a check react to leaving the field.
            if (k.check != FieldCheck::None)
                connect(edit, &QLineEdit::editingFinished, this, [this, key = k.key] { leaveField(key); });
            captioned(k, edit);
            addField(
                k.key,
                {[edit] { return edit->text(); }, [edit](const QString& v) { edit->setText(v); }, {edit}});
            break;
        }
        case SettingKind::Sex: {
            auto* combo = new QComboBox(widget);
            combo->setObjectName("Combo" + k.key);
            // The empty first item stands for no value.
            combo->addItems({"", "M", "F"});
            captioned(k, combo);
            addField(k.key, {[combo] { return combo->currentText(); },
                             [combo](const QString& v) {
                                 // The search uses the upper-cased value, so a stored "m" selects
                                 // "M". An unknown value such as "X" is appended once: a later
                                 // load of "X" finds that item.
                                 const int i = combo->findText(v.toUpper());
                                 if (i >= 0) {
                                     combo->setCurrentIndex(i);
                                 } else { // a stored value outside the list is shown as it is
                                     combo->addItem(v);
                                     combo->setCurrentIndex(combo->count() - 1);
                                 }
                             },
                             {combo}});
            break;
        }
        case SettingKind::Check: {
            auto* box = new QCheckBox(k.caption, widget);
            box->setObjectName("Check" + k.key);
            formFor(k.group)->addRow(box);
            // This key alone gets a caption label on the row after its checkbox.
            if (k.key == "ABILITAACQNOCLIFOR") {
                auto* more = new QLabel("Allegati Clienti / Fornitori", widget);
                more->setObjectName("LabelAllegatiCliFor");
                formFor(k.group)->addRow(more);
            }
            // A checked box is stored as "1", a cleared one as "0".
            addField(k.key, {[box] { return QString(box->isChecked() ? "1" : "0"); },
                             [box](const QString& v) { box->setChecked(CompanySettingKey::isChecked(v)); },
                             {box}});
            break;
        }
        // The two choices are items 0 and 1 of the key, named Radio<key>0 and Radio<key>1.
        case SettingKind::Recognition: {
            auto* italy = new QRadioButton("Cerca nel campo CODICEPAESE una sigla che indica Italia", widget);
            auto* abroad =
                new QRadioButton("Cerca nel campo CODICEPAESE una sigla che indica Estero", widget);
            italy->setObjectName("Radio" + k.key + "0");
            abroad->setObjectName("Radio" + k.key + "1");
            formFor(k.group)->addRow(italy);
            formFor(k.group)->addRow(abroad);
            // The number of the item; a value that is not a number chooses the first.
            addField(k.key, {[abroad] { return QString(abroad->isChecked() ? "1" : "0"); },
                             [italy, abroad](const QString& v) {
                                 // For example " 1 " trims to 1 and checks the second button; "2",
                                 // "" or "x" check the first.
                                 bool number = false;
                                 const int item = v.trimmed().toInt(&number);
                                 (number && item == 1 ? abroad : italy)->setChecked(true);
                             },
                             {italy, abroad}});
            break;
        }
        case SettingKind::Communication: {
            auto* ordinary = new QRadioButton("Ordinaria", widget);
            auto* replacing = new QRadioButton("Sostitutiva", widget);
            ordinary->setObjectName("RadioOrdinaria");
            replacing->setObjectName("RadioSostitutiva");
            formFor(k.group)->addRow(ordinary);
            formFor(k.group)->addRow(replacing);
            // Stored as "S" or "O"; loading treats any value other than "S" as "O".
            addField(k.key, {[replacing] { return QString(replacing->isChecked() ? "S" : "O"); },
                             [ordinary, replacing](const QString& v) {
                                 (v == "S" ? replacing : ordinary)->setChecked(true);
                             },
                             {ordinary, replacing}});
            break;
        }
        }
    }
    // Only the spesometro page has the "Check Tracciati" button.
    if (page == SettingPage::OpzSpesometro) {
        auto* check = namedButton("ButtonCheckTracciati", "Check Tracciati", widget);
        connect(check, &QPushButton::clicked, this, &TImpDittaForm::ButtonCheckTracciatiClick);
        pageLayout->addWidget(check, 0, Qt::AlignLeft);
    }
    // The stretch keeps the rows at the top of a page taller than its contents.
    pageLayout->addStretch();
    return widget;
}

QMap<QString, QString> TImpDittaForm::storeValues() const {
    QMap<QString, QString> values;
    for (const CompanySettingKey& k : companySettingKeys())
        values.insert(k.key, k.isMemo() ? m_environment.GetM(k.key) : m_environment.GetV(k.key));
    return values;
}

void TImpDittaForm::updateStore(const QMap<QString, QString>& values) {
    const QString user = QString::number(m_environment.GetNumUser());
    for (const CompanySettingKey& k : companySettingKeys()) {
        const QString value = values.value(k.key);
        // A false return from SetM or SetV leads to inserting the key as a new "TBX" row, with the
        // value in the memo or value argument that matches the key's kind and the user's number as
        // text.
        const bool set = k.isMemo() ? m_environment.SetM(k.key, value) : m_environment.SetV(k.key, value);
        if (!set)
            m_environment.Inserisci("TBX", k.key, {}, k.isMemo() ? QString() : value, {},
                                    k.isMemo() ? value : QString(), {}, {}, user);
    }
}

QMap<QString, QString> TImpDittaForm::values() const {
    QMap<QString, QString> values;
    // Keys come out in QMap order, sorted by key.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        values.insert(it.key(), it.value().get());
    return values;
}

bool TImpDittaForm::editing() const {
    return m_buttonAggiorna->tag() == 1;
}

void TImpDittaForm::CaricaCampi(const QMap<QString, QString>& values) {
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        it.value().set(values.value(it.key()));
    setEditMode(false);
}

void TImpDittaForm::setEditMode(bool editing) {
    for (const Field& field : std::as_const(m_fields))
        for (QWidget* control : field.controls)
            control->setEnabled(editing);
    // Every flat push button in the window is a field caption.
    for (QPushButton* caption : findChildren<QPushButton*>())
        if (caption->isFlat())
            caption->setEnabled(editing);
    // Tag 1 with the red glyph marks edit mode, tag 0 with the green glyph view mode; editing()
    // and closeEvent read the tag.
    m_buttonAggiorna->setTag(editing ? 1 : 0);
    m_buttonAggiorna->setGlyph(editing ? m_environment.glyphRosso() : m_environment.glyphVerde());
    // "&Memorizza" and "&Annulla" stay enabled in both modes; their handlers go through
    // ButtonAggiorna's state.
    m_buttonEditX->setEnabled(!editing);
    m_buttonChiudi->setEnabled(!editing);
}

void TImpDittaForm::leaveField(const QString& key) {
    // The warning takes focus from the field, and losing focus emits editingFinished again;
    // m_checking turns that reentry away, so one problem gives one message.
    if (m_checking || !m_fields.contains(key))
        return;
    const std::optional<QString> problem = checkSettingField(key, m_fields[key].get());
    if (!problem)
        return;
    m_checking = true;
    m_environment.ui().warning(*problem);
    // Focus goes back to the field's first control, so the user corrects the value before going
    // on.
    if (QWidget* control = m_fields[key].controls.value(0))
        control->setFocus();
    m_checking = false;
}

bool TImpDittaForm::Memorizza() {
    const QMap<QString, QString> typed = values();
    // A notice stops the save before anything is written; the window stays in edit mode.
    if (const std::optional<SettingsNotice> notice = checkSettingsBeforeSave(typed)) {
        m_environment.ui().message(notice->kind, notice->text);
        return false;
    }
    CompanySettingsStore store(*m_transaction);
    const CompanySettingsStore::SaveResult result = store.write(typed);
    if (!result.saved) {
        m_environment.technicalLog().write("memorizzazione impostazioni ditta " + result.failedKey,
                                           result.technical);
        const CompanySettingKey* key = companySettingKey(result.failedKey);
        // The key's failure label is added only when the dictionary knows the failing key.
        QString text = key ? "Impossibile settare il parametro " + key->failureLabel + "\n" : QString();
        text += "Le impostazioni non sono state memorizzate: " + result.userMessage;
        m_environment.ui().warning(text);
        return false;
    }
    // What the window holds from now on is what was stored (apostrophes as "´").
    QMap<QString, QString> stored = typed;
    try {
        stored = store.read();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("rilettura impostazioni ditta", e.technical());
    }
    // The reread values, or the typed ones when the reread failed, become what "&Annulla"
    // restores, go into the parameter store and are shown in view mode.
    m_held = stored;
    updateStore(stored);
    CaricaCampi(stored);
    return true;
}

void TImpDittaForm::ButtonMemorizzaClick() {
    if (m_buttonAggiorna->changesToSave(m_environment.ui()))
        Memorizza();
}

void TImpDittaForm::ButtonAnnullaClick() {
    if (m_buttonAggiorna->undoConfirmed(m_environment.ui()))
        CaricaCampi(m_held);
}

void TImpDittaForm::ButtonEditXClick() {
    setEditMode(true);
}

void TImpDittaForm::ButtonChiudiClick() {
    close();
}

void TImpDittaForm::ButtonAggiornaClick() {
    // In view mode there is nothing to save or discard.
    if (!editing())
        return;
    // A yes saves (staying in edit mode if the save fails); a no restores m_held and returns to
    // view mode.
    if (m_environment.ui().confirm(environment::records::kSaveBeforeRefresh))
        Memorizza();
    else
        CaricaCampi(m_held);
}

void TImpDittaForm::ButtonCheckTracciatiClick() {
    SpeinfoLayoutCheck(m_environment.IBDatabase1(), m_environment.ui(), &m_environment.technicalLog()).run();
}

void TImpDittaForm::closeEvent(QCloseEvent* event) {
    // The close is refused while editing, so unsaved values cannot be lost by closing.
    if (editing()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::archive_forms
