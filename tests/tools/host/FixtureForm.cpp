#include "FixtureForm.h"

#include "FixtureInputForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace brivalo::testing::hostfixture {
namespace {

template <typename W> W* named(W* widget, const QString& name, QLayout* layout) {
    widget->setObjectName(name);
    layout->addWidget(widget);
    return widget;
}

QString hostFolder() {
    return qApp->property("brivalo.hostFolder").toString();
}

} // namespace

FixtureForm::FixtureForm(int user, int slot) {
    setObjectName("TFixtureForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString("Finestra di prova - utente %1 - finestra %2").arg(user).arg(slot));
    auto* layout = new QVBoxLayout(this);

    named(new QLabel(hostFolder(), this), "LabelCartella", layout);
    named(new QLabel("prima riga\nseconda riga", this), "LabelDueRighe", layout);
    m_name = named(new QLineEdit(this), "EditNome", layout);
    named(new QLineEdit(this), "EditPassword", layout)->setEchoMode(QLineEdit::Password);
    named(new QLineEdit(this), "EditCodice", layout)->setMaxLength(5);
    named(new QLineEdit(this), "EditDataIniziale", layout)->setInputMask("99/99/9999");
    auto* kind = named(new QComboBox(this), "ComboTipo", layout);
    kind->addItems({"Clienti", "Fornitori"});
    named(new QCheckBox("Tutti", this), "CheckTutti", layout);
    m_refuseClose = named(new QCheckBox("Rifiuta chiusura", this), "CheckRifiutaChiusura", layout);
    m_askBeforeClose = named(new QCheckBox("Chiedi prima di chiudere", this), "CheckChiediChiusura", layout);
    auto* date = named(new QDateEdit(QDate(2024, 1, 1), this), "EditData", layout);
    date->setDisplayFormat("dd/MM/yyyy");
    named(new QSpinBox(this), "SpinAnno", layout)->setRange(2000, 2099);

    auto* run = named(new QPushButton("Esegui", this), "ButtonEsegui", layout);
    auto* dialog = named(new QPushButton("Valore", this), "ButtonDialogo", layout);
    auto* save = named(new QPushButton("Salva", this), "ButtonSalva", layout);
    auto* wait = named(new QPushButton("Attendi", this), "ButtonAttendi", layout);
    named(new QPushButton("Mai", this), "ButtonDisabilitato", layout)->setEnabled(false);
    named(new QLineEdit(this), "EditDisabilitato", layout)->setEnabled(false);
    named(new QPushButton("Nascosto", this), "ButtonNascosto", layout)->setVisible(false);
    // Controls a user cannot see because the panel holding them is hidden.
    auto* hiddenPanel = named(new QWidget(this), "PanelNascosto", layout);
    auto* hiddenLayout = new QVBoxLayout(hiddenPanel);
    named(new QLineEdit(hiddenPanel), "EditNelPannello", hiddenLayout);
    named(new QPushButton("Nel pannello", hiddenPanel), "ButtonNelPannello", hiddenLayout);
    hiddenPanel->setVisible(false);
    auto* busy = named(new QPushButton("Occupato", this), "ButtonOccupato", layout);
    auto* folder = named(new QPushButton("Cartella", this), "ButtonCartella", layout);
    auto* progress = named(new QPushButton("Lungo", this), "ButtonLungo", layout);
    auto* pick = named(new QPushButton("Scegli", this), "ButtonScegli", layout);

    auto* model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({"CODICE", "DESCRIZIONE", "RISERVATA", "CITTA"});
    const QList<QStringList> rows = {{"1", "Rossi Mario", "x", "Roma"},
                                     {"2", "Bianchi\tLuca", "y", "Milano"},
                                     {"3", "Verdi Anna", "z", "Napoli"}};
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& cell : row)
            items << new QStandardItem(cell);
        model->appendRow(items);
    }
    auto* grid = named(new QTableView(this), "DBGrid1", layout);
    grid->setModel(model);
    grid->setColumnHidden(2, true);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* refresh = new QAction("Aggiorna", grid);
    refresh->setObjectName("ActionAggiorna");
    grid->addAction(refresh);
    auto* hiddenAction = new QAction("Mai vista", grid);
    hiddenAction->setObjectName("ActionNascosta");
    hiddenAction->setVisible(false);
    grid->addAction(hiddenAction);
    connect(refresh, &QAction::triggered, this, [this] { m_memo->appendPlainText("Aggiornato"); });

    m_memo = named(new QPlainTextEdit(this), "Memo1", layout);
    m_memo->setReadOnly(true);

    connect(run, &QPushButton::clicked, this, &FixtureForm::runClicked);
    connect(dialog, &QPushButton::clicked, this, &FixtureForm::dialogClicked);
    connect(save, &QPushButton::clicked, this, &FixtureForm::saveClicked);
    connect(wait, &QPushButton::clicked, this, [] {
        QEventLoop endless; // a wait that nothing ends: the host's watchdog must
        endless.exec();
    });
    connect(busy, &QPushButton::clicked, this, [] {
        for (;;) // busy without ever processing events: only the watchdog's thread can end this
            QThread::msleep(10);
    });
    connect(folder, &QPushButton::clicked, this, &FixtureForm::folderClicked);
    connect(progress, &QPushButton::clicked, this, &FixtureForm::longRunClicked);
    connect(pick, &QPushButton::clicked, this, &FixtureForm::pickClicked);
    connect(kind, &QComboBox::activated, this,
            [this, kind](int index) { m_memo->appendPlainText("Tipo: " + kind->itemText(index)); });
}

void FixtureForm::runClicked() {
    QMessageBox question(QMessageBox::Question, "Conferma", "Procedere con l'operazione?",
                         QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) {
        m_memo->appendPlainText("Operazione annullata");
        return;
    }
    m_memo->appendPlainText("Operazione su " + m_name->text());
    QMessageBox::information(this, "Informazione", "Operazione completata.");
}

void FixtureForm::dialogClicked() {
    FixtureInputForm input(this);
    if (input.exec() == QDialog::Accepted)
        m_memo->appendPlainText("Valore: " + input.value());
    else
        m_memo->appendPlainText("Nessun valore");
}

void FixtureForm::saveClicked() {
    QFileDialog chooser(this, "Salva elenco");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    if (chooser.exec() == QDialog::Accepted)
        m_memo->appendPlainText("File: " + chooser.selectedFiles().value(0));
}

void FixtureForm::folderClicked() {
    QFileDialog chooser(this, "Cartella di destinazione");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (chooser.exec() == QDialog::Accepted)
        m_memo->appendPlainText("Cartella: " + chooser.selectedFiles().value(0));
}

void FixtureForm::longRunClicked() {
    // A modal progress window that is shown, not executed: the work goes on and processes events.
    QProgressDialog progress("Elaborazione in corso", QString(), 0, 5, this);
    progress.setObjectName("TProgressForm");
    progress.setWindowTitle("Elaborazione");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    for (int step = 0; step <= 5; ++step) {
        progress.setValue(step);
        QThread::msleep(5);
    }
    progress.close();
    m_memo->appendPlainText("Elaborazione terminata");
    QMessageBox::information(this, "Informazione", "Elaborazione terminata.");
}

void FixtureForm::pickClicked() {
    // A browse window used modally: a plain window with its own event loop, not a QDialog.
    QWidget* browser = createPlainForm("TFixturePickForm", "scegliere una riga");
    auto* choose = new QPushButton("Seleziona", browser);
    choose->setObjectName("ButtonSeleziona");
    browser->layout()->addWidget(choose);
    connect(choose, &QPushButton::clicked, browser, [this, browser] {
        m_memo->appendPlainText("Scelta fatta");
        browser->close();
    });
    browser->setWindowModality(Qt::ApplicationModal);
    browser->show();
    QEventLoop untilClosed;
    connect(browser, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
    untilClosed.exec();
}

void FixtureForm::closeEvent(QCloseEvent* event) {
    if (m_refuseClose->isChecked()) {
        event->ignore();
        return;
    }
    if (m_askBeforeClose->isChecked() &&
        QMessageBox::question(this, "Conferma", "Chiudere la finestra?") != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    QFile log(QDir(hostFolder()).filePath("chiusure.txt"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(objectName().toUtf8() + "\n");
    event->accept();
}

QWidget* createPlainForm(const QString& objectName, const QString& text) {
    auto* window = new QWidget;
    window->setObjectName(objectName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(objectName);
    auto* layout = new QVBoxLayout(window);
    named(new QLabel(text, window), "LabelTesto", layout);
    return window;
}

} // namespace brivalo::testing::hostfixture
