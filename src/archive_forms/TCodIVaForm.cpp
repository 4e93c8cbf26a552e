/*
 * Window for the archive's CODIVA table: a grid over an ArchiveQuery on the window's own
 * concurrency, no-wait transaction, plus fields that show the current row. Its buttons hand
 * saving, deleting, editing and refreshing to VatCodeMaintenance. The StateButton's tag is the
 * edit state. setEditMode enables the fields and disables the browsing controls together, while
 * showCurrentRow fills the fields only when not editing, so every path that ends editing calls
 * setEditMode(false) before showCurrentRow. A new code is chosen in a dialog and remembered in
 * m_newCode until editing ends.
 */
#include "archive_forms/TCodIVaForm.h"

#include "archive/tables/VatCodeTables.h"
#include "archive_forms/StateButton.h"
#include "environment/RecordMessages.h"
#include "environment/TTabXForm.h"
#include "forms_common/FormControls.h"
#include "forms_common/TKivInXForm.h"
#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::archive_forms {
namespace {

using forms::namedButton;

QString textOf(const QVariant& value) {
    return text::valueToText(value);
}

QVariant textOrNull(const QString& text) {
    // An empty text becomes a null QVariant, so a blank field is stored as NULL rather than as an
    // empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void chooseText(QComboBox* combo, const QString& value) {
    // A stored value such as "X" that is missing from the list is appended and selected, so the
    // combo always shows the row's value.
    int index = combo->findText(value);
    if (index < 0) { // a value outside the list is shown as it is
        combo->addItem(value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

} // namespace

TCodIVaForm* TCodIVaForm::create(environment::TTabXForm& environment, QWidget* parent) {
    auto form = std::make_unique<TCodIVaForm>(environment, parent);
    // A form that failed construction or the host table check is deleted here by the unique_ptr,
    // and the caller gets nullptr. Ownership is released only on success.
    if (!form->constructed() || !form->engine().ControlloParadox())
        return nullptr;
    return form.release();
}

TCodIVaForm::TCodIVaForm(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    forms::prepareWindow(this, "TCodIVaForm", kDesignCaption, environment, {820, 600});

    // The transaction must exist before the query built on it, and the query must exist before
    // buildControls, which connects to the query's reset signal.
    m_transaction = std::make_unique<firebird::Transaction>(
        environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
    m_query = new grid::ArchiveQuery(*m_transaction, this);
    m_query->setObjectName("QueryCodIVa");
    m_query->setUpdateTable("CODIVA");
    m_engine = std::make_unique<VatCodeMaintenance>(environment, *m_query);
    buildControls();

    // When the archive layout cannot be brought up to date, the constructor stops here with
    // m_constructed still false, so create discards the window.
    if (!m_engine->AggiornaTracciatoArchivio())
        return; // not constructed: the host table check then refuses the window
    m_constructed = true;

    grid::GridEngine& engine = m_grid->engine();
    engine.setTechnicalLog(&environment.technicalLog());
    engine.setCodiceProgetto(kProject);
    engine.setSituazione(kSituation);
    engine.setUtente(environment.GetNumUser());
    engine.setNomeTabella("CODIVA");
    engine.setTabellaPiccola(true);
    engine.setBinDir(environment.GetV("BinDir"));
    engine.setNomeDitta(environment.GetDitta());
    m_grid->setSorgenteDati(m_query);
    // The same statement is given to the query and to the grid engine as its initial SQL.
    const QStringList sql = {"SELECT * FROM CODIVA"};
    m_query->setSql(sql);
    engine.setSQLIniziale(sql);
    m_grid->loadLayout();
    // A failure to open is logged and shown, but the window still opens; with the query closed,
    // the fields show empty text.
    try {
        m_transaction->start();
        m_query->open();
    } catch (const firebird::Error& e) {
        environment.technicalLog().write("apertura TCodIVaForm", e.technical());
        environment.ui().error("Impossibile leggere la tabella CODIVA dell'archivio.");
    }
    // The window starts in browsing mode: data fields disabled, green glyph, tag 0.
    setEditMode(false);

    // Each item shows the description and carries the code as its data. The list stays empty when
    // the host table cannot be read.
    for (const auto& [code, description] : HostVatCodes::vatTypes(environment.GetV("DirectoryDiLavoro")))
        m_tipoIva->addItem(description, code);
    m_engine->ApriTabellaHost();
    showCurrentRow();
}

TCodIVaForm::~TCodIVaForm() {
    // The grid lets go of the query, and the query closes, before its transaction goes.
    if (m_grid)
        m_grid->setSorgenteDati(nullptr);
    m_query->close();
}

void TCodIVaForm::buildControls() {
    // Every widget these helpers create goes into m_dataFields, so it is enabled only in edit
    // mode.
    auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        m_dataFields << edit;
        return edit;
    };
    auto combo = [this](const char* name, const QStringList& items) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        m_dataFields << box;
        return box;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
        m_dataFields << box;
        return box;
    };

    m_codice = lineEdit("EditCODICE");
    m_codice->setReadOnly(true); // a row's code never changes; a new one comes from "&Nuovo"
    m_tipoIva = combo("ComboTIPOIVA", {});
    m_aliquota = lineEdit("EditALIQUOTA");
    m_descrizioneRidotta = lineEdit("EditDESCRIZIONERIDOTTA");
    m_descrizioneEstesa = lineEdit("EditDESCRIZIONEESTESA");
    m_percIndetraibilita = lineEdit("EditPERCINDETRAIBILITA");
    m_codiceIvaVentilazione = lineEdit("EditCODICEIVAVENTILAZIONE");
    // The leading empty item lets index 0 mean no classification, which is what "&Nuovo" selects.
    m_classificazione = combo("ComboCLASSIFICAZIONE", QStringList{""} + archive::vatClassifications());
    m_gestionePlafond = check("CheckGESTIONEPLAFOND", "Gestione PLAFOND");
    m_esportazioneCee = check("CheckESPORTAZIONECEE", "Esportazione CEE");
    m_classSp2017 = combo("ComboCLASSSP2017", archive::vatNatures());

    auto* fields = new QGridLayout;
    const QList<QPair<QString, QWidget*>> captioned = {{"Codice", m_codice},
                                                       {"Tipo Iva", m_tipoIva},
                                                       {"Aliquota", m_aliquota},
                                                       {"Descr.ridotta", m_descrizioneRidotta},
                                                       {"Descr.Estesa", m_descrizioneEstesa},
                                                       {"% Indetraib.", m_percIndetraibilita},
                                                       {"Cod.Iva Vent.", m_codiceIvaVentilazione},
                                                       {"Classificazione", m_classificazione},
                                                       {"Class. Sp. 2017", m_classSp2017}};
    for (int i = 0; i < captioned.size(); ++i) {
        auto* label = new QLabel(captioned[i].first, this);
        label->setBuddy(captioned[i].second);
        fields->addWidget(label, i, 0);
        fields->addWidget(captioned[i].second, i, 1);
    }
    auto* obsolete = new QLabel("(Obsoleto)", this);
    obsolete->setObjectName("LabelObsoleto");
    // Row 7 is the Classificazione row, so the label sits beside that combo.
    fields->addWidget(obsolete, 7, 2);
    fields->addWidget(m_gestionePlafond, 9, 1);
    fields->addWidget(m_esportazioneCee, 10, 1);
    auto* natures = new QLabel(archive::vatNatureMeanings().join("\n"), this);
    natures->setObjectName("LabelNature");
    fields->addWidget(natures, 0, 3, 9, 1, Qt::AlignTop);

    m_grid = new grid::TKVRGrid(this);
    m_grid->setObjectName("GridCodIVa");
    m_grid->setUserInterface(m_environment.ui());
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrentRow(); });
    connect(m_query, &grid::GridDataSet::reset, this, [this] { showCurrentRow(); });

    auto* nuovo = namedButton("ButtonNuovo", "&Nuovo", this);
    auto* memorizza = namedButton("ButtonMemorizza", "&Memorizza", this);
    auto* elimina = namedButton("ButtonElimina", "&Elimina", this);
    auto* annulla = namedButton("ButtonAnnulla", "&Annulla", this);
    auto* editX = namedButton("ButtonEditX", "Edit &X", this);
    auto* chiudi = namedButton("ButtonChiudi", "Ch&iudi", this);
    auto* query = namedButton("ButtonQuery", "Interroga l'archivio\ndei codici IVA", this);
    m_buttonAggiorna = new StateButton(this);
    connect(nuovo, &QPushButton::clicked, this, &TCodIVaForm::ButtonNuovoClick);
    connect(memorizza, &QPushButton::clicked, this, &TCodIVaForm::ButtonMemorizzaClick);
    connect(elimina, &QPushButton::clicked, this, &TCodIVaForm::ButtonEliminaClick);
    connect(annulla, &QPushButton::clicked, this, &TCodIVaForm::ButtonAnnullaClick);
    connect(editX, &QPushButton::clicked, this, &TCodIVaForm::ButtonEditXClick);
    connect(chiudi, &QPushButton::clicked, this, &TCodIVaForm::ButtonChiudiClick);
    connect(query, &QPushButton::clicked, this, &TCodIVaForm::ButtonQueryClick);
    connect(m_buttonAggiorna, &QPushButton::clicked, this, &TCodIVaForm::ButtonAggiornaClick);
    // Memorizza, Annulla and the state button are left out of this list, so they stay enabled in
    // both modes; the listed controls are disabled while editing.
    m_viewControls = {elimina, editX, nuovo, chiudi, query, m_grid};

    auto* buttons = new QVBoxLayout;
    for (QWidget* b :
         QList<QWidget*>{m_buttonAggiorna, nuovo, memorizza, elimina, annulla, editX, query, chiudi})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_grid, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

bool TCodIVaForm::editing() const {
    return m_buttonAggiorna->tag() == 1;
}

void TCodIVaForm::setEditMode(bool editing) {
    for (QWidget* field : std::as_const(m_dataFields))
        field->setEnabled(editing);
    for (QWidget* control : std::as_const(m_viewControls))
        control->setEnabled(!editing);
    m_buttonAggiorna->setTag(editing ? 1 : 0);
    m_buttonAggiorna->setGlyph(editing ? m_environment.glyphRosso() : m_environment.glyphVerde());
    // Leaving edit mode always forgets that the code was new.
    if (!editing)
        m_newCode = false;
}

void TCodIVaForm::showCurrentRow() {
    if (editing())
        return; // the fields hold what the user is typing
    // The grid's selection follows the query's current row when the two differ, keeping the grid's
    // column, or the first column when none is current.
    if (m_query->isOpen() && m_query->currentRow() >= 0 &&
        m_query->currentRow() != m_grid->currentIndex().row())
        m_grid->setCurrentIndex(
            m_grid->model()->index(m_query->currentRow(), std::max(0, m_grid->currentColumn())));
    auto value = [this](const char* column) {
        return m_query->isOpen() ? textOf(m_query->currentValue(column)) : QString();
    };
    m_codice->setText(value("CODICE"));
    const QString type = value("TIPOIVA");
    int typeIndex = m_tipoIva->findData(type);
    // An unknown, non-empty type code is appended with the code as both text and data. An empty
    // code leaves index -1, so no type is selected.
    if (typeIndex < 0 && !type.isEmpty()) {
        m_tipoIva->addItem(type, type);
        typeIndex = m_tipoIva->count() - 1;
    }
    m_tipoIva->setCurrentIndex(typeIndex);
    m_aliquota->setText(value("ALIQUOTA"));
    m_descrizioneRidotta->setText(value("DESCRIZIONERIDOTTA"));
    m_descrizioneEstesa->setText(value("DESCRIZIONEESTESA"));
    m_percIndetraibilita->setText(value("PERCINDETRAIBILITA"));
    m_codiceIvaVentilazione->setText(value("CODICEIVAVENTILAZIONE"));
    chooseText(m_classificazione, value("CLASSIFICAZIONE"));
    // Only "1" checks the box; any other stored value, including an empty one, leaves it
    // unchecked.
    m_gestionePlafond->setChecked(value("GESTIONEPLAFOND") == "1");
    m_esportazioneCee->setChecked(value("ESPORTAZIONECEE") == "1");
    chooseText(m_classSp2017, value(archive::kCodivaNatureColumn));
}

std::optional<QVariantMap> TCodIVaForm::typedValues() {
    QVariantMap values;
    for (const auto& [column, caption, edit] :
         {std::tuple{"ALIQUOTA", "Aliquota", m_aliquota},
          std::tuple{"PERCINDETRAIBILITA", "% Indetraib.", m_percIndetraibilita}}) {
        // The two numeric fields are checked first. The first one that is not a number is reported
        // and focused, and nothing is returned, so nothing is saved.
        const std::optional<QVariant> number = VatCodeMaintenance::decimalValue(edit->text());
        if (!number) {
            m_environment.ui().warning(QString("Il valore del campo \"%1\" non è un numero").arg(caption));
            edit->setFocus();
            return std::nullopt;
        }
        values.insert(column, *number);
    }
    // The type is stored by its code, the item's data, not by the description shown. With no item
    // selected the data is empty and becomes NULL.
    values.insert("TIPOIVA", textOrNull(m_tipoIva->currentData().toString()));
    values.insert("DESCRIZIONERIDOTTA", textOrNull(m_descrizioneRidotta->text()));
    values.insert("DESCRIZIONEESTESA", textOrNull(m_descrizioneEstesa->text()));
    values.insert("CODICEIVAVENTILAZIONE", textOrNull(m_codiceIvaVentilazione->text()));
    values.insert("CLASSIFICAZIONE", textOrNull(m_classificazione->currentText()));
    values.insert("GESTIONEPLAFOND", m_gestionePlafond->isChecked() ? "1" : "0");
    values.insert("ESPORTAZIONECEE", m_esportazioneCee->isChecked() ? "1" : "0");
    values.insert(archive::kCodivaNatureColumn, textOrNull(m_classSp2017->currentText()));
    return values;
}

bool TCodIVaForm::save() {
    const std::optional<QVariantMap> values = typedValues();
    if (!values)
        return false;
    // m_newCode tells the engine whether the code came from "&Nuovo". When the engine refuses,
    // edit mode stays on with the user's input in place.
    if (!m_engine->Memorizza(m_codice->text(), *values, m_newCode))
        return false;
    // Edit mode must end before showCurrentRow, which otherwise returns without refreshing the
    // fields.
    setEditMode(false);
    showCurrentRow();
    return true;
}

void TCodIVaForm::undo() {
    m_engine->Annulla();
    setEditMode(false);
    showCurrentRow();
}

void TCodIVaForm::ButtonNuovoClick() {
    forms::TKivInXForm dialog(this, QString::number(m_environment.GetNumUser()), forms::TKivInXForm::kScript,
                              m_environment.GetDitta(), m_environment, {"Codice"});
    dialog.setWindowTitle("Nuovo Codice IVA");
    // The dialog closes only when the entered code, read from the environment's value "Codice", is
    // non-empty and not already in the archive.
    dialog.setCloseCheck([this](forms::TKivInXForm&) {
        const QString code = m_environment.GetV("Codice");
        if (code.isEmpty()) {
            m_environment.ui().information("Si prega di inserire un codice");
            return false;
        }
        if (m_engine->CodiceEsistente(code)) {
            m_environment.ui().information("E' già presente un record con il codice impostato: si prega di "
                                           "impostare un codice diverso");
            return false;
        }
        return true;
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    setEditMode(true);
    // Setting m_newCode after setEditMode(true) is safe because entering edit mode leaves it
    // untouched; only leaving edit mode clears it.
    m_newCode = true;
    m_codice->setText(m_environment.GetV("Codice"));
    m_tipoIva->setCurrentIndex(-1);
    for (QLineEdit* edit : {m_aliquota, m_descrizioneRidotta, m_descrizioneEstesa, m_percIndetraibilita,
                            m_codiceIvaVentilazione})
        edit->clear();
    m_classificazione->setCurrentIndex(0);
    m_classSp2017->setCurrentIndex(0);
    m_gestionePlafond->setChecked(false);
    m_esportazioneCee->setChecked(false);
}

void TCodIVaForm::ButtonMemorizzaClick() {
    if (m_buttonAggiorna->changesToSave(m_environment.ui()))
        save();
}

void TCodIVaForm::ButtonAnnullaClick() {
    if (m_buttonAggiorna->undoConfirmed(m_environment.ui()))
        undo();
}

void TCodIVaForm::ButtonEditXClick() {
    // The row is shown before edit mode starts, because showCurrentRow does nothing while editing.
    // When the engine refuses, only the display is refreshed.
    if (m_engine->ModificaRecord()) {
        showCurrentRow();
        setEditMode(true);
    } else {
        showCurrentRow();
    }
}

void TCodIVaForm::ButtonEliminaClick() {
    m_engine->Elimina();
    showCurrentRow();
}

void TCodIVaForm::ButtonChiudiClick() {
    close();
}

void TCodIVaForm::ButtonAggiornaClick() {
    // While editing, the button asks whether to save first: yes saves, no undoes, and either way
    // the data are not reloaded on this click.
    if (editing()) {
        if (m_environment.ui().confirm(environment::records::kSaveBeforeRefresh))
            save();
        else
            undo();
        return;
    }
    m_engine->Aggiorna();
    showCurrentRow();
}

void TCodIVaForm::ButtonQueryClick() {
    m_grid->engine().openQueryTool();
}

void TCodIVaForm::closeEvent(QCloseEvent* event) {
    if (editing()) {
        if (m_environment.ui().confirm("Salvare le modifiche prima di chiudere la finestra?")) {
            // When saving fails the close is ignored, so the window stays open with the unsaved
            // input.
            if (!save()) {
                event->ignore();
                return;
            }
        } else {
            undo();
        }
    }
    QWidget::closeEvent(event);
}

} // namespace brivalo::archive_forms
