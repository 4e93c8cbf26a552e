/*
 * Builds the modal print dialog of a grid job. Each control is seeded from the job's current
 * options, and options() reads them back into a GridPrintOptions value. The preview button and the
 * edit-report action both copy options() into the job before calling Stampa with their own mode,
 * so the job prints with whatever the controls hold at that moment. Neither of them closes the
 * dialog. The edit-report action is registered on the dialog and also offered by a popup menu that
 * is built on each right-click.
 */
#include "grid/TStKVRGridForm.h"

#include "grid/RadioGroup.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace brivalo::grid {
namespace {

// The data font sizes in the order of the font radio buttons. The index passed as the checked
// button is the same index that options() reads back from checkedId(), so position i always stands
// for kFontSizes[i].
constexpr int kFontSizes[] = {8, 10, 12};

} // namespace

TStKVRGridForm::TStKVRGridForm(TKVRGridStampa& job, QWidget* parent) : QDialog(parent), m_job(job) {
    setObjectName("TStKVRGridForm");
    setWindowTitle("Stampa " + job.request().tableName);
    setModal(true);
    resize(800, 400);
    // Centres the dialog on the parent's screen, or on the primary screen when there is no parent,
    // and leaves it where it is when no screen is found. The resize above has to come first, so
    // that rect() already has the final size.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const GridPrintOptions& defaults = job.options();

    auto* headingBox = new QGroupBox("Intestazione", this);
    headingBox->setObjectName("GroupIntestazione");
    auto* headingLayout = new QFormLayout(headingBox);
    m_heading1 = new QLineEdit(defaults.heading1, headingBox);
    m_heading1->setObjectName("EditIntestazione1");
    m_heading2 = new QLineEdit(defaults.heading2, headingBox);
    m_heading2->setObjectName("EditIntestazione2");
    headingLayout->addRow("Riga 1:", m_heading1);
    headingLayout->addRow("Riga 2:", m_heading2);
    auto* alignBox = new QGroupBox("Allineamento", headingBox);
    // The checked index follows the label order: 0 is left and 1 is centred. options() reads the
    // same numbering back.
    m_headingAlign =
        radioGroup(alignBox, "RadioAllineaIntestazione", {"A sinistra", "Centrale"}, defaults.headingAlign);
    headingLayout->addRow(alignBox);

    auto* orientationBox = new QGroupBox("Orientamento pagina", this);
    // Landscape becomes index 1, the second label; options() treats only id 1 as landscape.
    m_orientation = radioGroup(orientationBox, "RadioOrientamentoPagina", {"Verticale", "Orizzontale"},
                               defaults.landscape ? 1 : 0, Qt::Vertical);
    auto* fontBox = new QGroupBox("Dimensione font dati", this);
    // Index 1 (Media, 10) is the fallback when the job's size is none of the table's. For example,
    // a fontSize of 9 shows Media checked and is saved back as 10.
    int font = 1;
    for (int i = 0; i < 3; ++i)
        if (kFontSizes[i] == defaults.fontSize)
            font = i;
    m_fontSize =
        radioGroup(fontBox, "RadioDimensioneFont",
                   {"Piccola (Arial 8)", "Media (Arial 10)", "Grande (Arial 12)"}, font, Qt::Vertical);

    m_pageNumbers = new QCheckBox("Esponi numerazione pagine", this);
    m_pageNumbers->setObjectName("CheckNumeraPagine");
    m_pageNumbers->setChecked(defaults.pageNumbers);
    m_truncate = new QCheckBox("Tronca testi che eccedono i bordi in griglia", this);
    m_truncate->setObjectName("CheckTroncaTesti");
    m_truncate->setChecked(defaults.truncateTexts);
    m_forceLast = new QCheckBox("Forza esposizione ultima colonna", this);
    m_forceLast->setObjectName("CheckForzaUltimaColonna");
    m_forceLast->setChecked(true); // the dialog's default, whatever the job's
    auto* forceNote = new QLabel(
        "(verrà utilizzato tutto lo spazio disponibile in stampa, troncando l'ultima colonna)", this);
    forceNote->setObjectName("LabelForzaUltimaColonna");
    forceNote->setWordWrap(true);

    auto* preview = new QPushButton("Anteprima", this);
    preview->setObjectName("ButtonAnteprima");
    // Enter in the line edits triggers the preview. Without autoDefault off, the close button
    // would take Enter whenever it has focus.
    preview->setDefault(true);
    connect(preview, &QPushButton::clicked, this, &TStKVRGridForm::ButtonAnteprimaClick);
    auto* close = new QPushButton("Chiudi", this);
    close->setObjectName("ButtonChiudi");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_editReport = new QAction("Apri editazione report (assistenza tecnica)", this);
    m_editReport->setObjectName("MenuEditazioneReport");
    connect(m_editReport, &QAction::triggered, this, &TStKVRGridForm::EditazioneReportClick);
    // Adding the action to the dialog makes it one of the widget's actions. contextMenuEvent and
    // editReportAction() hand out this same object, so its triggered signal always reaches
    // EditazioneReportClick.
    addAction(m_editReport);

    auto* options = new QVBoxLayout;
    options->addWidget(m_pageNumbers);
    options->addWidget(m_truncate);
    options->addWidget(m_forceLast);
    options->addWidget(forceNote);
    options->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(orientationBox);
    middle->addWidget(fontBox);
    // Stretch factor 1 gives the check boxes' column the spare width, while the two radio boxes
    // keep their preferred width.
    middle->addLayout(options, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(preview);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingBox);
    layout->addLayout(middle);
    layout->addLayout(buttons);
}

GridPrintOptions TStKVRGridForm::options() const {
    GridPrintOptions o;
    o.heading1 = m_heading1->text();
    o.heading2 = m_heading2->text();
    // checkedId() is -1 when no button is checked; max() turns that into 0, left alignment.
    o.headingAlign = std::max(0, m_headingAlign->checkedId());
    // A group with no checked button counts as portrait.
    o.landscape = m_orientation->checkedId() == 1;
    o.pageNumbers = m_pageNumbers->isChecked();
    o.truncateTexts = m_truncate->isChecked();
    o.forceLastColumn = m_forceLast->isChecked();
    // The clamp keeps the index inside the table. With no checked button, -1 becomes 0, which is
    // size 8.
    o.fontSize = kFontSizes[std::clamp(m_fontSize->checkedId(), 0, 2)];
    return o;
}

void TStKVRGridForm::ButtonAnteprimaClick() {
    // The options are stored first, so the preview uses the controls' current values; the dialog
    // stays open for another try.
    m_job.options() = options();
    m_job.Stampa(TKVRGridStampa::Mode::Preview);
}

void TStKVRGridForm::EditazioneReportClick() {
    m_job.options() = options();
    m_job.Stampa(TKVRGridStampa::Mode::Designer);
}

void TStKVRGridForm::contextMenuEvent(QContextMenuEvent* event) {
    // The menu lives on the stack and exec() blocks until it is closed. The action is shared with
    // the dialog, not owned by the menu, so it outlives the menu.
    QMenu menu(this);
    menu.addAction(m_editReport);
    menu.exec(event->globalPos());
}

} // namespace brivalo::grid
