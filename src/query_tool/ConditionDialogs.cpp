/*
 * Builds the small dialogs that gather the pieces of a condition. Each constructor lays out its
 * widgets with the dialog as their parent, names them, and adds the OK and Cancel buttons through
 * addOkCancel. The accessors return what the widgets hold when they are called, with no check or
 * conversion, so a caller runs the dialog first and reads them afterwards. The only wiring is a
 * few conveniences: appending a column name to a formula, filling a default result name, and
 * capping the condition's length.
 */
#include "query_tool/ConditionDialogs.h"

#include "forms_common/TEditData.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QueryToolTexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {
namespace {

// A date column gets a TEditData held as a QLineEdit, so the dialogs read its text just as they
// read a plain box.
QLineEdit* valueBox(bool dateColumn, const char* name, QWidget* parent) {
    QLineEdit* box = dateColumn ? new forms::TEditData(parent) : new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Both boxes are of one kind, two date boxes or two text boxes, chosen once by dateColumn.
TRangeForm::TRangeForm(bool dateColumn, QWidget* parent) : QDialog(parent) {
    setObjectName("TRangeForm");
    setWindowTitle("Range Valori");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label("Inserisci i valori dell' intervallo", this));
    auto* form = new QFormLayout;
    m_initial = valueBox(dateColumn, "EditIniziale", this);
    m_final = valueBox(dateColumn, "EditFinale", this);
    form->addRow("iniziale:", m_initial);
    form->addRow("finale  :", m_final);
    layout->addLayout(form);
    addOkCancel(*this, *layout);
}

// Returns the text as typed, and an empty box gives an empty string.
QString TRangeForm::initial() const {
    return m_initial->text();
}

QString TRangeForm::final() const {
    return m_final->text();
}

TFormuleForm::TFormuleForm(const QStringList& columns, const QString& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormuleForm");
    setWindowTitle("Inserisci Formule");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_columns = new QComboBox(this);
    m_columns->setObjectName("ComboCampi");
    m_columns->addItems(columns);
    // A current column missing from the list gives index -1, which leaves the combo with no
    // selection.
    m_columns->setCurrentIndex(int(columns.indexOf(current)));
    QPushButton* add = button("ButtonAggiungiCampo", "Aggiungi campo alla formula", this);
    row->addWidget(m_columns);
    row->addWidget(add);
    layout->addLayout(row);
    auto* form = new QFormLayout;
    m_formula = new QLineEdit(this);
    m_formula->setObjectName("EditFormula");
    m_resultName = new QLineEdit(this);
    m_resultName->setObjectName("EditNomeCampo");
    form->addRow("Formula:", m_formula);
    form->addRow("Nome campo di risposta:", m_resultName);
    layout->addLayout(form);
    // The read-only help lists the operators and functions a formula may use, and the limits of
    // the procedural ones.
    auto* help = new QPlainTextEdit(this);
    help->setObjectName("MemoAiuto");
    help->setReadOnly(true);
    help->setPlainText("OPERATORI TRA NUMERI: x+y, x-y, x/y, x*y\n"
                       "OPERATORI TRA DATE: x+n, x-n\n"
                       "OPERATORI TRA STRINGHE: x+y\n"
                       "FUNZIONI: SUM, COUNT, MIN, MAX, AVG, SUMNOGROUP, SOMMAPROG, UPPER()\n"
                       "FUNZIONI PROCEDURALI: SUMNOGROUP, SOMMAPROG, INTEROKVR\n"
                       "* Le funzioni procedurali non sono implementate avvalendosi del solo motore\n"
                       "SQL. Presentano pertanto dei limiti:\n"
                       "- Non sono abbinabili ad altre funzioni in una espressione;\n"
                       "- Il campo a cui si applica la funzione procedurale deve risultare\n"
                       "selezionato;\n"
                       "- In generale si consiglia di usare una funzione procedurale da sola \n"
                       "nell'ambito di una query e usare altre funzioni nelle query successive.\n"
                       "Parametri SOMMAPROG: (CampoDaSommare,CampoOrdinamento1,..CampoOrdinamentoN)");
    layout->addWidget(help);
    addOkCancel(*this, *layout);
    // The chosen column name is appended at the end of the formula as it stands, with no
    // separator, wherever the cursor is.
    connect(add, &QPushButton::clicked, this,
            [this] { m_formula->setText(m_formula->text() + m_columns->currentText()); });
}

QString TFormuleForm::formula() const {
    return m_formula->text();
}

QString TFormuleForm::resultName() const {
    return m_resultName->text();
}

TRaggMesiForm::TRaggMesiForm(const QStringList& dateColumns, QWidget* parent) : QDialog(parent) {
    setObjectName("TRaggMesiForm");
    setWindowTitle("Estrazione anni e mesi");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    QPushButton* choose = button("ButtonSelezioneCampoData", "Selezione campo data", this);
    m_columns = new QComboBox(this);
    m_columns->setObjectName("ComboCampoData");
    m_columns->addItems(dateColumns);
    row->addWidget(choose);
    row->addWidget(m_columns);
    layout->addLayout(row);
    // The two radio buttons share the group box, so checking one clears the other.
    auto* group = new QGroupBox("Dato da estrarre:", this);
    auto* groupLayout = new QHBoxLayout(group);
    m_year = new QRadioButton("Anno", group);
    m_year->setObjectName("RadioAnno");
    m_month = new QRadioButton("Mese", group);
    m_month->setObjectName("RadioMese");
    groupLayout->addWidget(m_year);
    groupLayout->addWidget(m_month);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    m_resultName = new QLineEdit(this);
    m_resultName->setObjectName("EditNomeCampo");
    form->addRow("Nome campo di risposta:", m_resultName);
    layout->addLayout(form);
    addOkCancel(*this, *layout);
    // This button only moves the focus to the combo; the column is whatever the combo shows.
    connect(choose, &QPushButton::clicked, m_columns, [this] { m_columns->setFocus(); });
    // The name is filled only while its box is empty, so a name already there is kept, whether
    // typed or set by an earlier radio choice.
    auto fillName = [this](const QString& name) {
        if (m_resultName->text().isEmpty())
            m_resultName->setText(name);
    };
    // A button turning off also sends toggled, with false, so only the one turning on fills the
    // name.
    connect(m_year, &QRadioButton::toggled, this, [fillName](bool on) {
        if (on)
            fillName("Anno");
    });
    connect(m_month, &QRadioButton::toggled, this, [fillName](bool on) {
        if (on)
            fillName("Mese");
    });
}

QString TRaggMesiForm::column() const {
    return m_columns->currentText();
}

// Neither radio button starts checked, so the part stays empty until the user picks one.
std::optional<DatePart> TRaggMesiForm::part() const {
    if (m_year->isChecked())
        return DatePart::Year;
    if (m_month->isChecked())
        return DatePart::Month;
    return std::nullopt;
}

QString TRaggMesiForm::resultName() const {
    return m_resultName->text();
}

TEditCondForm::TEditCondForm(const QString& condition, QWidget* parent) : QDialog(parent) {
    setObjectName("TEditCondForm");
    setWindowTitle("EDITAZIONE CONDIZIONE QUERY");
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("MemoCondizione");
    m_memo->setPlainText(condition);
    layout->addWidget(m_memo);
    addOkCancel(*this, *layout);
    // Text past the field's length is cut off. The second textChanged this sends finds the text
    // short enough, which ends the repeat.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_memo->toPlainText().size() > FieldTable::kConditionLength) // the field's length
            m_memo->setPlainText(m_memo->toPlainText().left(FieldTable::kConditionLength));
    });
}

QString TEditCondForm::condition() const {
    return m_memo->toPlainText();
}

TKivIn1Form::TKivIn1Form(bool dateColumn, QWidget* parent) : QDialog(parent) {
    // The object name follows the kind of box, though the class is the same.
    setObjectName(dateColumn ? "TKivDataForm" : "TKivIn1Form");
    setWindowTitle("Inserisci valore");
    auto* layout = new QVBoxLayout(this);
    m_value = valueBox(dateColumn, "Edit1", this);
    layout->addWidget(m_value);
    addOkCancel(*this, *layout);
}

QString TKivIn1Form::value() const {
    return m_value->text();
}

TCalcSommaForm::TCalcSommaForm(const QStringList& columns, QWidget* parent) : QDialog(parent) {
    setObjectName("TCalcSommaForm");
    setWindowTitle("Inserimento somma");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_column = new QComboBox(this);
    m_column->setObjectName("ComboCampoDaSommare");
    m_column->addItems(columns);
    // The title starts as "Tot", so the sum keeps that title unless the user changes it.
    m_title = new QLineEdit("Tot", this);
    m_title->setObjectName("EditTitoloSomma");
    form->addRow("Campo Da Sommare", m_column);
    form->addRow("Titolo Somma", m_title);
    layout->addLayout(form);
    layout->addWidget(label(texts::kSumHelpText, this));
    addOkCancel(*this, *layout, "Ok");
}

QString TCalcSommaForm::column() const {
    return m_column->currentText();
}

QString TCalcSommaForm::title() const {
    return m_title->text();
}

} // namespace brivalo::query_tool
