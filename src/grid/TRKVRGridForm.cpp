/*
 * Builds the search dialog and turns its controls into a SearchRequest, emitted by
 * searchRequested, or into plain text, emitted by genericSearchRequested when Generica is checked.
 * Text edits, date changes and "+" go through scheduleSearch, which either restarts the
 * single-shot timer (search-as-you-type) or calls searchNow at once. The target's field class
 * chooses between the text box with its kind options and the two date boxes. genericToggled
 * reshapes the same widgets when the search over every column is switched on or off. Enter and
 * Escape go through confirm and cancel, both of which stop a pending timer.
 */
#include "grid/TRKVRGridForm.h"

#include "forms_common/TEditData.h"
#include "grid/RadioGroup.h"
#include "platform/text/SqlConventions.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brivalo::grid {
TRKVRGridForm::TRKVRGridForm(const SearchTarget& target, bool searchAsYouType, const SearchRequest& previous,
                             QWidget* parent)
    : QDialog(parent), m_target(target), m_searchAsYouType(searchAsYouType) {
    setObjectName("TRKVRGridForm");
    setWindowTitle(target.title);
    setModal(true);
    const bool numeric = target.fieldClass == FieldClass::Numeric;
    // Date and DateTime fields share the date-range controls.
    const bool date = target.fieldClass == FieldClass::Date || target.fieldClass == FieldClass::DateTime;

    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(date ? "Inserisci una data compresa tra:" : "Stringa di ricerca", this);
    m_label->setObjectName("LabelRicerca");
    layout->addWidget(m_label);
    m_text = new QLineEdit(this);
    m_text->setObjectName("EditRicerca");
    // A date field starts with an empty, hidden text box; other fields get the previous search
    // text back.
    m_text->setText(date ? QString() : previous.text);
    layout->addWidget(m_text);

    auto* dates = new QHBoxLayout;
    m_from = new forms::TEditData(this);
    m_from->setObjectName("EditDataDa");
    m_toLabel = new QLabel("e (facoltativo):", this);
    m_toLabel->setObjectName("LabelDataA");
    m_to = new forms::TEditData(this);
    m_to->setObjectName("EditDataA");
    dates->addWidget(m_from);
    dates->addWidget(m_toLabel);
    dates->addWidget(m_to);
    layout->addLayout(dates);

    m_kindBox = new QGroupBox(" Tipo ricerca ", this);
    m_kindBox->setObjectName("RadioTipoRicerca");
    QStringList kinds = {">=", "LIKE %%", "LIKE %"};
    if (numeric)
        kinds.removeLast();
    // previous.kind is used as an index into this list. A numeric field has only two kinds, so a
    // previous kind of 2 falls back to 0.
    int kind = int(previous.kind);
    if (kind >= kinds.size())
        kind = 0;
    m_kinds = radioGroup(m_kindBox, "RadioTipoRicerca", kinds, kind);
    layout->addWidget(m_kindBox);

    m_upper = new QCheckBox("Upper", this);
    m_upper->setObjectName("CheckUpper");
    // Blob fields always start with Upper unchecked, whatever the previous search had.
    m_upper->setChecked(target.fieldClass != FieldClass::Blob && previous.upper);
    layout->addWidget(m_upper);

    m_orderBox = new QGroupBox(" Tipo ordinamento ", this);
    m_orderBox->setObjectName("RadioTipoOrdinamento");
    // Clamping to 0..2 keeps an out-of-range previous ordering on one of the three choices.
    m_orderings = radioGroup(m_orderBox, "RadioTipoOrdinamento", {"No", "Cresc.", "Decres."},
                             std::clamp(int(previous.ordering), 0, 2));
    layout->addWidget(m_orderBox);

    auto* buttons = new QHBoxLayout;
    m_generic = new QCheckBox("Generica", this);
    m_generic->setObjectName("CheckGenerica");
    m_generic->setEnabled(false); // enabled by the grid in query mode
    connect(m_generic, &QCheckBox::toggled, this, &TRKVRGridForm::genericToggled);
    m_plus = new QPushButton("+", this);
    m_plus->setObjectName("ButtonPiu");
    m_plus->setAutoDefault(false);
    m_run = new QPushButton("Esegui", this);
    m_run->setObjectName("ButtonEsegui");
    // Esegui starts disabled and is enabled only while Generica is checked, in genericToggled.
    m_run->setEnabled(false);
    m_run->setAutoDefault(false);
    connect(m_run, &QPushButton::clicked, this, &TRKVRGridForm::ButtonEseguiClick);
    buttons->addWidget(m_generic);
    buttons->addWidget(m_plus);
    buttons->addWidget(m_run);
    layout->addLayout(buttons);

    // The date controls and the text box are exclusive: a date field shows only the from and to
    // dates, any other field only the text and the kind box, and focus goes to whichever is shown.
    m_from->setVisible(date);
    m_to->setVisible(date);
    m_toLabel->setVisible(date);
    m_text->setVisible(!date);
    m_kindBox->setVisible(!date);
    (date ? static_cast<QWidget*>(m_from) : m_text)->setFocus();

    // Starting the timer again restarts it, so each change pushes the search back, and it runs
    // only after typing has paused for kSearchDelayMs.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSearchDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TRKVRGridForm::searchNow);
    // textEdited fires only for user edits, so the setText inside textEdited does not call it
    // again.
    connect(m_text, &QLineEdit::textEdited, this, &TRKVRGridForm::textEdited);
    connect(m_plus, &QPushButton::clicked, this, &TRKVRGridForm::scheduleSearch);
    // Enter and Escape as actions too, named for scripts that cannot press keys.
    auto* confirm = new QAction("Conferma ricerca", this);
    confirm->setObjectName("ConfermaRicerca");
    connect(confirm, &QAction::triggered, this, &TRKVRGridForm::confirm);
    auto* cancel = new QAction("Annulla ricerca", this);
    cancel->setObjectName("AnnullaRicerca");
    connect(cancel, &QAction::triggered, this, &TRKVRGridForm::cancel);
    if (date) {
        // A search waits for a whole from-date (or none); the to-date is optional.
        auto dateChanged = [this] {
            const QString from = m_from->text();
            // A from-date counts when it is empty, or when it has ten characters forming a valid
            // date; a partly typed date does not search. A change of the to-date runs the same
            // check on the from-date.
            if (from.isEmpty() || (from.size() == 10 && m_from->date().isValid()))
                scheduleSearch();
        };
        connect(m_from, &QLineEdit::textChanged, this, dateChanged);
        connect(m_to, &QLineEdit::textChanged, this, dateChanged);
    }
}

void TRKVRGridForm::textEdited(const QString& text) {
    if (text.contains('\'')) {
        const int cursor = m_text->cursorPosition();
        // The cursor is put back after the replacement so typing continues where it was.
        m_text->setText(text::replaceApostrophes(text));
        m_text->setCursorPosition(cursor);
    }
    scheduleSearch();
}

void TRKVRGridForm::setGenericEnabled(bool enabled) {
    m_generic->setEnabled(enabled);
    // Disabling also unchecks Generica, which through genericToggled brings back the single-column
    // controls.
    if (!enabled)
        m_generic->setChecked(false);
}

bool TRKVRGridForm::isGeneric() const {
    return m_generic->isChecked();
}

void TRKVRGridForm::genericToggled(bool on) {
    const bool date = m_target.fieldClass == FieldClass::Date || m_target.fieldClass == FieldClass::DateTime;
    setWindowTitle(on ? QString("Ricerca su TUTTI i campi") : m_target.title);
    // The search over every column always uses the text box, so it shows the text label even for a
    // date field.
    m_label->setText(on || !date ? QString("Stringa di ricerca")
                                 : QString("Inserisci una data compresa tra:"));
    m_text->setVisible(on || !date);
    m_from->setVisible(!on && date);
    m_to->setVisible(!on && date);
    m_toLabel->setVisible(!on && date);
    // The kind box shows only for a non-date field outside the generic search.
    m_kindBox->setVisible(!on && !date);
    m_kindBox->setEnabled(!on);
    m_upper->setEnabled(!on);
    m_orderBox->setEnabled(!on);
    m_plus->setEnabled(!on);
    m_run->setEnabled(on);
    // A search still waiting from before the switch is dropped, so it cannot run with the other
    // mode's controls.
    m_timer.stop();
    (on || !date ? static_cast<QWidget*>(m_text) : m_from)->setFocus();
}

void TRKVRGridForm::ButtonEseguiClick() {
    if (isGeneric())
        emit genericSearchRequested(m_text->text());
}

void TRKVRGridForm::place(const std::optional<QPoint>& position) {
    // adjustSize first gives the real width used by the placement check and by the centring.
    adjustSize();
    if (position) {
        // When framePosition gives no position, the dialog falls through to being centred on the
        // primary screen.
        if (const auto reachable = ui::WindowPlacement::ofApplication().framePosition(*position, width())) {
            move(*reachable);
            return;
        }
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TRKVRGridForm::scheduleSearch() {
    if (isGeneric())
        return; // the search over every column runs on "Esegui"
    if (m_searchAsYouType)
        m_timer.start();
    else
        searchNow();
}

void TRKVRGridForm::searchNow() {
    // Stopping the timer lets a direct search (for example from Enter) also cancel one still
    // waiting, so the same request is not emitted twice.
    m_timer.stop();
    emit searchRequested(request());
}

SearchRequest TRKVRGridForm::request() const {
    SearchRequest r;
    r.text = m_text->text();
    // checkedId is -1 when no button is checked; max turns that into 0, the first kind, and below
    // the first ordering.
    r.kind = SearchKind(std::max(0, m_kinds->checkedId()));
    r.upper = m_upper->isChecked();
    r.ordering = SearchOrdering(std::max(0, m_orderings->checkedId()));
    // Both dates are read even for non-date fields, so the request carries whatever the hidden
    // boxes hold.
    r.from = m_from->date();
    r.to = m_to->date();
    return r;
}

void TRKVRGridForm::confirm() {
    // With Generica checked, Enter runs Esegui instead of the column search; in both cases the
    // dialog is then accepted.
    if (isGeneric()) {
        m_timer.stop();
        ButtonEseguiClick();
    } else {
        searchNow();
    }
    accept();
}

void TRKVRGridForm::cancel() {
    // Only the pending search is stopped here before rejecting, so nothing is emitted after
    // Escape.
    m_timer.stop();
    reject();
}

void TRKVRGridForm::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are taken here before QDialog sees them, so no default button is involved.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace brivalo::grid
