#include "query_tool/AdvancedDialogs.h"

#include "platform/ui/UserInterface.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QueryToolTexts.h"
#include "query_tool/SideBySide.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {

TElabAvanForm::TElabAvanForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                             QWidget* parent)
    : QDialog(parent), m_definition(definition), m_company(company), m_ui(ui) {
    setObjectName("TElabAvanForm");
    setWindowTitle("Elaborazioni avanzate - Ditta: " + company);
    auto* layout = new QVBoxLayout(this);
    QPushButton* visible = button("ButtonCampiVisibili", "&Campi visibili", this);
    QPushButton* lock = button("ButtonBloccaQuery", "&Blocca Query", this);
    QPushButton* sideBySide = button("ButtonAffiancamento", "Affiancamento tramite UNION", this);
    QPushButton* removeBlock = button("ButtonTogliAffiancata", "&Togli query affiancata", this);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    for (QPushButton* b : {visible, lock, sideBySide, removeBlock, close})
        layout->addWidget(b);
    connect(visible, &QPushButton::clicked, this, &TElabAvanForm::campiVisibili);
    connect(lock, &QPushButton::clicked, this, &TElabAvanForm::bloccaQuery);
    connect(sideBySide, &QPushButton::clicked, this, &TElabAvanForm::affianca);
    connect(removeBlock, &QPushButton::clicked, this, &TElabAvanForm::togliAffiancata);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TElabAvanForm::campiVisibili() {
    if (m_definition.locked())
        return m_ui.warning(texts::kLocked);
    TIBCamVisForm dialog(m_definition, m_company, m_ui, this);
    if (dialog.exec() == QDialog::Accepted)
        emit changed();
}

void TElabAvanForm::bloccaQuery() {
    if (m_definition.sideBySide())
        return m_ui.warning(texts::kSideBySide);
    TBloccaQForm dialog(m_definition, m_company, m_ui, this);
    if (dialog.exec() == QDialog::Accepted)
        emit changed();
}

void TElabAvanForm::affianca() {
    if (!m_definition.locked())
        return m_ui.warning(texts::kMustBeLocked);
    const QString refusal = sidebyside::AggiungiUnioneQuery(m_definition);
    if (!refusal.isEmpty())
        return m_ui.warning(refusal);
    emit changed();
}

void TElabAvanForm::togliAffiancata() {
    if (!m_definition.sideBySide())
        return m_ui.warning(texts::kNeedsSideBySide);
    if (!m_ui.confirm(texts::kConfirmRemoveBlock))
        return;
    sidebyside::EliminaUltimaQueryAffiancata(m_definition);
    emit changed();
}

TIBCamVisForm::TIBCamVisForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                             QWidget* parent)
    : QDialog(parent), m_engine(definition), m_ui(ui) {
    setObjectName("TIBCamVisForm");
    setWindowTitle("Elaborazione Campi Visibili - Ditta: " + company);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label("TABELLE QUERY:", this));
    m_tables = new QListWidget(this);
    m_tables->setObjectName("ListaTabelle");
    m_tables->installEventFilter(this);
    layout->addWidget(m_tables);
    QPushButton* show = button("ButtonMostraCampi", "&Mostra campi", this);
    layout->addWidget(show);
    layout->addWidget(label("CAMPI TABELLE SELEZIONATE:", this));
    m_columns = new QListWidget(this);
    m_columns->setObjectName("ListaCampi");
    m_columns->installEventFilter(this);
    layout->addWidget(m_columns);
    auto* row = new QHBoxLayout;
    QPushButton* allVisible = button("ButtonRendiTuttoVis", "Rendi tutto vis.", this);
    QPushButton* allHidden = button("ButtonRendiTuttoInvis", "Rendi tutto invis.", this);
    QPushButton* apply = button("ButtonAggiornaEChiudi", "Aggiorna e chiudi", this);
    QPushButton* cancel = button("ButtonAnnullaEChiudi", "Annulla e chiudi", this);
    QPushButton* close = button("ButtonChiudi", "Ch&iudi", this);
    for (QPushButton* b : {allVisible, allHidden, apply, cancel, close})
        row->addWidget(b);
    layout->addLayout(row);
    fillTables();

    connect(m_tables, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_engine.toggleTable(m_tables->row(item));
        fillTables();
    });
    connect(m_columns, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_engine.toggleColumn(m_columns->row(item));
        fillColumns();
    });
    connect(show, &QPushButton::clicked, this, [this] {
        if (!m_engine.showColumns())
            return m_ui.warning(texts::kChooseVisibleTable);
        fillColumns();
    });
    connect(allVisible, &QPushButton::clicked, this, [this] {
        m_engine.setAll(true);
        fillColumns();
    });
    connect(allHidden, &QPushButton::clicked, this, [this] {
        m_engine.setAll(false);
        fillColumns();
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        m_engine.apply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TIBCamVisForm::fillTables() {
    const int current = m_tables->currentRow();
    m_tables->clear();
    for (const VisibleColumns::Table& t : m_engine.tables())
        m_tables->addItem((t.marked ? "* " : "  ") + t.title);
    m_tables->setCurrentRow(current);
}

void TIBCamVisForm::fillColumns() {
    const int current = m_columns->currentRow();
    m_columns->clear();
    for (const VisibleColumns::Column& c : m_engine.columns())
        m_columns->addItem(c.isTitle() ? c.title : QString("%1  %2").arg(c.state).arg(c.name));
    m_columns->setCurrentRow(current);
}

bool TIBCamVisForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (watched == m_tables && m_tables->currentRow() >= 0) {
            m_engine.toggleTable(m_tables->currentRow());
            fillTables();
            return true;
        }
        if (watched == m_columns && m_columns->currentRow() >= 0) {
            m_engine.toggleColumn(m_columns->currentRow());
            fillColumns();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TBloccaQForm::TBloccaQForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                           QWidget* parent)
    : QDialog(parent), m_lock(definition), m_ui(ui) {
    setObjectName("TBloccaQForm");
    setWindowTitle("Elaborazione Blocco/Sblocco query - Ditta: " + company);
    auto* layout = new QVBoxLayout(this);
    m_locked = new QCheckBox("Query bloccata", this);
    m_locked->setObjectName("CheckQueryBloccata");
    m_withKey = new QCheckBox("Blocco con chiave", this);
    m_withKey->setObjectName("CheckBloccoConChiave");
    auto* keyRow = new QHBoxLayout;
    m_key = new QLineEdit(this);
    m_key->setObjectName("EditChiave");
    m_key->setMaxLength(6);
    m_key->setEchoMode(QLineEdit::Password);
    m_acceptKey = button("ButtonAccettaChiave", "&Accetta chiave", this);
    keyRow->addWidget(new QLabel("Chiave:", this));
    keyRow->addWidget(m_key);
    keyRow->addWidget(m_acceptKey);
    layout->addWidget(m_locked);
    layout->addWidget(m_withKey);
    layout->addLayout(keyRow);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = button("ButtonOK", "OK", this);
    QPushButton* cancel = button("ButtonCancel", "Cancel", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    m_locked->setChecked(m_lock.initialState() != QueryLock::State::Unlocked);
    m_withKey->setChecked(m_lock.initialState() == QueryLock::State::LockedWithKey);
    showKey();
    connect(m_locked, &QCheckBox::toggled, this, [this] { showKey(); });
    connect(m_withKey, &QCheckBox::toggled, this, [this] { showKey(); });
    connect(m_acceptKey, &QPushButton::clicked, this, [this] {
        const QString answer = m_lock.acceptKey(m_key->text());
        if (!answer.isEmpty())
            m_ui.information(answer);
        if (m_lock.existingKeyMatched())
            m_key->setReadOnly(true);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        const QString refusal =
            m_lock.apply(m_locked->isChecked(), m_locked->isChecked() && m_withKey->isChecked());
        if (!refusal.isEmpty())
            return m_ui.warning(refusal);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBloccaQForm::showKey() {
    m_withKey->setVisible(m_locked->isChecked());
    const bool key = m_locked->isChecked() && m_withKey->isChecked();
    m_key->setVisible(key);
    m_acceptKey->setVisible(key);
}

} // namespace brivalo::query_tool
