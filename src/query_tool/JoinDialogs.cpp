/*
 * Provides the dialogs that join a table to a query definition and remove one. TIBAggForm first
 * shows only the table choice. Picking a table through TableListDialog fills the column lists and
 * reveals the join settings; the user then builds main = joined link pairs, marks the columns to
 * bring in, and "Riporta" passes a JoinRequest to joins::addJoin. The form closes only when
 * addJoin returns no refusal. TEliminaForm lists joins::removableTables and removes the chosen
 * join after a dependents check and a confirmation.
 */
#include "query_tool/JoinDialogs.h"

#include "platform/ui/UserInterface.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QueryToolTexts.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {

TIBAggForm::TIBAggForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                       QWidget* parent)
    : QDialog(parent), m_definition(definition), m_ui(ui) {
    setObjectName("TIBAggForm");
    setWindowTitle("Aggiungi tabella - Ditta: " + company);
    // The top row stays visible at all times; everything else goes into m_settings, which stays
    // hidden until a table is chosen.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    QPushButton* tableButton = button("ButtonTabellaDaAggiungere", "Tabella da aggiungere", this);
    m_tableName = new QLineEdit(this);
    m_tableName->setObjectName("EditNomeTabella");
    m_tableName->setReadOnly(true);
    m_path = new QLineEdit(this);
    m_path->setObjectName("EditPercorso");
    m_path->setReadOnly(true);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    top->addWidget(tableButton);
    top->addWidget(m_tableName);
    top->addWidget(m_path);
    top->addWidget(close);
    layout->addLayout(top);

    m_settings = new QWidget(this);
    auto* settings = new QVBoxLayout(m_settings);
    auto* pair = new QFormLayout;
    m_mainColumns = new QComboBox(m_settings);
    m_mainColumns->setObjectName("ComboCampiPrincipale");
    m_joinedColumns = new QComboBox(m_settings);
    m_joinedColumns->setObjectName("ComboCampiCollegata");
    pair->addRow("Campi tabella principale", m_mainColumns);
    pair->addRow("Campi tabella collegata", m_joinedColumns);
    settings->addLayout(pair);
    QPushButton* addLink = button("ButtonAggiungiAllaTabella", "Aggiungi alla tabella", m_settings);
    settings->addWidget(addLink);
    m_links = new QListWidget(m_settings);
    m_links->setObjectName("ListaCollegamenti");
    settings->addWidget(m_links);
    settings->addWidget(label("Campi da riportare:", m_settings));
    m_columns = new QListWidget(m_settings);
    m_columns->setObjectName("ListaCampiDaRiportare");
    // The filter lets F3 on the list toggle the current column (see eventFilter).
    m_columns->installEventFilter(this);
    settings->addWidget(m_columns);
    auto* marks = new QHBoxLayout;
    QPushButton* all = button("ButtonSelezionaTutto", "&Seleziona Tutto", m_settings);
    QPushButton* none = button("ButtonDeselezionaTutto", "&Deseleziona Tutto", m_settings);
    marks->addWidget(all);
    marks->addWidget(none);
    settings->addLayout(marks);
    auto* mode = new QGroupBox("Modalità Join", m_settings);
    auto* modeLayout = new QVBoxLayout(mode);
    m_left = new QRadioButton("Left", mode);
    m_left->setObjectName("RadioLeft");
    // Left is the mode a new join starts with.
    m_left->setChecked(true);
    m_right = new QRadioButton("Right (con buchi)", mode);
    m_right->setObjectName("RadioRight");
    m_leftConditionsFirst = new QRadioButton("Left (con condizioni prima)", mode);
    m_leftConditionsFirst->setObjectName("RadioLeftCondizioniPrima");
    modeLayout->addWidget(m_left);
    modeLayout->addWidget(m_right);
    modeLayout->addWidget(m_leftConditionsFirst);
    settings->addWidget(mode);
    settings->addWidget(
        label("Nota: nel terzo caso le condizioni prima possono filtrare vari record in tabella2, "
              "aumentando il numero buchi finale sui campi provenienti da tabella2",
              m_settings));
    auto* actions = new QHBoxLayout;
    QPushButton* riportaButton = button("ButtonRiporta", "&Riporta", m_settings);
    QPushButton* cancel = button("ButtonAnnulla", "&Annulla", m_settings);
    actions->addWidget(riportaButton);
    actions->addWidget(cancel);
    settings->addLayout(actions);
    layout->addWidget(m_settings);
    showJoinSettings(false);

    connect(tableButton, &QPushButton::clicked, this, [this] {
        // A cancelled list leaves the form unchanged. An accepted list with no current item passes
        // an empty name, which only clears the name field.
        TableListDialog list(m_definition.metadata().tables(), this);
        if (list.exec() == QDialog::Accepted)
            chooseTable(list.chosen());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(addLink, &QPushButton::clicked, this, &TIBAggForm::toggleLink);
    auto* markKey = new QAction(this); // F3 as an action named for scripts
    markKey->setObjectName("TastoF3");
    addAction(markKey);
    connect(markKey, &QAction::triggered, this, [this] { toggleColumn(m_columns->currentRow()); });
    connect(m_columns, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { toggleColumn(m_columns->row(item)); });
    connect(all, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { markAll(false); });
    // Annulla hides the settings and empties the joined combo. The other lists and the link pairs
    // stay until chooseTable refills them.
    connect(cancel, &QPushButton::clicked, this, [this] {
        showJoinSettings(false);
        m_joinedColumns->clear();
    });
    connect(riportaButton, &QPushButton::clicked, this, [this] {
        // A refused join keeps the dialog open after its warning.
        if (riporta())
            accept();
    });
}

void TIBAggForm::showJoinSettings(bool shown) {
    m_settings->setVisible(shown);
    // adjustSize lets the dialog grow or shrink with the settings panel.
    adjustSize();
}

void TIBAggForm::chooseTable(const QString& table) {
    m_tableName->setText(table);
    // For an empty name or the "*.db" entry, the name is shown but the lists are not touched.
    if (table.isEmpty() || table.compare("*.db", Qt::CaseInsensitive) == 0)
        return;
    // On this refusal the name and path fields are cleared and the settings stay as they were.
    if (joins::alreadyJoined(m_definition, table)) {
        m_ui.warning(texts::kTableAlreadyInQuery);
        m_tableName->clear();
        m_path->clear();
        return;
    }
    m_joinedColumns->clear();
    m_columns->clear();
    // Each column of the joined table goes both to the link combo and to the list of columns to
    // bring in, unchecked.
    for (const QString& column : m_definition.metadata().columnNames(table)) {
        m_joinedColumns->addItem(column);
        auto* item = new QListWidgetItem(column, m_columns);
        item->setCheckState(Qt::Unchecked);
    }
    m_mainColumns->clear();
    // The main side offers the field table's rows of kind 0 or 1.
    m_mainColumns->addItems(m_definition.TabIntTmp().columnNames());
    // Link pairs are reset so that links made for a previously chosen table do not carry over.
    m_linkPairs.clear();
    fillLinks();
    showJoinSettings(true);
}

void TIBAggForm::toggleLink() {
    // Both sides must be chosen. The pair is passed to joins::toggleLink with the current pairs,
    // and the list view is rebuilt from m_linkPairs.
    if (m_mainColumns->currentText().isEmpty() || m_joinedColumns->currentText().isEmpty())
        return;
    joins::toggleLink(m_linkPairs, {m_mainColumns->currentText(), m_joinedColumns->currentText()});
    fillLinks();
}

void TIBAggForm::fillLinks() {
    m_links->clear();
    // Each pair is shown as "MAIN = JOINED".
    for (const auto& [mainColumn, joinedColumn] : m_linkPairs)
        m_links->addItem(mainColumn + " = " + joinedColumn);
}

void TIBAggForm::toggleColumn(int row) {
    // item() returns null for an index outside the list, such as currentRow -1 when nothing is
    // current, and then nothing happens.
    if (QListWidgetItem* item = m_columns->item(row))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TIBAggForm::markAll(bool marked) {
    for (int i = 0; i < m_columns->count(); ++i)
        m_columns->item(i)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

bool TIBAggForm::riporta() {
    JoinRequest request;
    request.table = m_tableName->text();
    request.links = m_linkPairs;
    // Checked columns go into the request in list order.
    for (int i = 0; i < m_columns->count(); ++i)
        if (m_columns->item(i)->checkState() == Qt::Checked)
            request.columns << m_columns->item(i)->text();
    // Right is tested first, then conditions-first; with neither checked the mode is Left.
    request.mode = m_right->isChecked()                 ? JoinMode::Right
                   : m_leftConditionsFirst->isChecked() ? JoinMode::LeftConditionsFirst
                                                        : JoinMode::Left;
    // An empty text from addJoin means the join was accepted.
    const QString refusal = joins::addJoin(m_definition, request);
    if (!refusal.isEmpty()) {
        m_ui.warning(refusal);
        return false;
    }
    return true;
}

bool TIBAggForm::eventFilter(QObject* watched, QEvent* event) {
    // F3 is consumed so the list does not also handle it; every other event goes on to QDialog.
    if (watched == m_columns && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        toggleColumn(m_columns->currentRow());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TableListDialog::TableListDialog(const QStringList& tables, QWidget* parent) : QDialog(parent) {
    setObjectName("TTabelleForm");
    setWindowTitle("Tabella da aggiungere");
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("ListaTabelle");
    m_list->addItems(tables);
    layout->addWidget(m_list);
    // "Apri" accepts and so does a double click; chosen() then reads the current item.
    addOkCancel(*this, *layout, "Apri", "Annulla");
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TableListDialog::chosen() const {
    // Empty when no item is current.
    return m_list->currentItem() ? m_list->currentItem()->text() : QString();
}

TEliminaForm::TEliminaForm(QueryDefinition& definition, ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_definition(definition), m_ui(ui) {
    setObjectName("TEliminaForm");
    setWindowTitle("Elimina tabella collegata");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_tables = new QComboBox(this);
    m_tables->setObjectName("ComboTabellaDaEliminare");
    m_tables->addItems(joins::removableTables(definition));
    // No table is preselected, so OK with no choice does nothing and the dialog stays open.
    m_tables->setCurrentIndex(-1);
    form->addRow("Tabella da eliminare", m_tables);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    QPushButton* ok = button("ButtonOK", "OK", this);
    QPushButton* cancel = button("ButtonCancel", "Cancel", this);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (remove())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TEliminaForm::remove() {
    const QString header = m_tables->currentText();
    if (header.isEmpty())
        return false;
    // When no alias is found, the dependents check is skipped and only the confirmation remains.
    const auto alias = joins::aliasOf(m_definition, header);
    if (alias && joins::hasDependents(m_definition, *alias)) {
        m_ui.warning(texts::kCannotRemove);
        return false;
    }
    if (!m_ui.confirm(texts::kConfirmRemove))
        return false;
    // Returning true lets the OK handler close the dialog.
    joins::removeJoin(m_definition, header);
    return true;
}

} // namespace brivalo::query_tool
