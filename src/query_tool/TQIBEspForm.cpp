/*
 * Builds the export dialog, keeps its rows in step with the chosen export type, and turns the
 * user's choices into an ExportRequest. The constructor lays out the name, folder, program,
 * template and separator rows, the text options and one radio per kTypes entry, then checks the
 * first radio so typeChosen fits the rows to that type. typeChosen and finish both read the type
 * through chosenType, which depends on m_types and kTypes sharing one order. finish copies the
 * widgets into the request, writes the remembered options to the shared QuandorSettings and
 * accepts; Cancel only rejects, so request() stays empty.
 */
#include "query_tool/TQIBEspForm.h"

#include "platform/ui/UserInterface.h"
#include "query_tool/DialogParts.h"
#include "query_tool/QuandorSettings.h"
#include "query_tool/QueryToolTexts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::query_tool {
namespace {

// One export type: the radio's object name, its caption, and the type chosenType returns when that
// radio is checked.
struct TypeChoice {
    const char* name;
    const char* caption;
    ExportType type;
};
// Radios are created in this order, so a radio's index in m_types is its index here; the first
// entry is the type checked when the dialog opens.
const TypeChoice kTypes[] = {{"RadioFormatoTesto", "Formato Testo", ExportType::Text},
                             {"RadioTabellaInterbase", "Tabella Interbase", ExportType::Table},
                             {"RadioExcel", "Excel", ExportType::Excel},
                             {"RadioExcelX", "Excel X", ExportType::ExcelX},
                             {"RadioExcelL", "Excel L", ExportType::ExcelL},
                             {"RadioExcelLTesto", "Excel L testo", ExportType::ExcelLText}};

// Replaces the text after the last dot with the extension, or appends it when there is none:
// "CLIENTI.CSV" with ".xls" gives "CLIENTI.xls", and "EXPORT" gives "EXPORT.xls". The extension
// passed in carries its own dot.
QString withExtension(const QString& name, const QString& extension) {
    const QFileInfo info(name);
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    return base + extension;
}

QLineEdit* lineEdit(const char* name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TQIBEspForm::TQIBEspForm(const QString& company, const QString& mainTable, QuandorSettings& settings,
                         ui::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(ui) {
    setObjectName("TQIBEspForm");
    setWindowTitle("Esporta - Ditta: " + company);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The main table in upper case plus ".CSV", e.g. "clienti" gives "CLIENTI.CSV"; typeChosen
    // returns to it for the text type.
    m_startName = mainTable.toUpper() + ".CSV";
    // The name's caption is a button so that typeChosen can relabel it and a click can move the
    // focus to the name field.
    m_nameLabel = button("ButtonNomeFile", "Nome del File", this);
    m_name = lineEdit("EditNomeFile", m_startName, this);
    m_name->setMaxLength(64);
    m_folderButton = button("ButtonSelezPercorso", "&Selez.Percorso", this);
    // Takes the first non-empty folder: the saved export folder, then the temporary folder, then
    // BinDir.
    QString folder = settings.value(QuandorSettings::kExportFolder);
    if (folder.isEmpty())
        folder = settings.value(QuandorSettings::kTemporaryFolder);
    if (folder.isEmpty())
        folder = settings.value(QuandorSettings::kBinDir);
    m_folder = lineEdit("EditPercorso", folder, this);
    QPushButton* programButton = button("ButtonEseguibileExcel", "&Eseguibile Excel", this);
    m_program = lineEdit("EditEseguibileExcel", settings.value(QuandorSettings::kSpreadsheetProgram), this);
    QPushButton* templateButton = button("ButtonExcelPreimpostato", "Excel preimpostato", this);
    m_template =
        lineEdit("EditExcelPreimpostato", settings.value(QuandorSettings::kSpreadsheetTemplate), this);
    m_separatorLabel = new QLabel("Simbolo di separazione campi", this);
    m_separator = lineEdit("EditSeparatore", ";", this);
    m_separator->setMaxLength(1);
    grid->addWidget(m_nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_folderButton, 1, 0);
    grid->addWidget(m_folder, 1, 1);
    grid->addWidget(programButton, 2, 0);
    grid->addWidget(m_program, 2, 1);
    grid->addWidget(templateButton, 3, 0);
    grid->addWidget(m_template, 3, 1);
    grid->addWidget(m_separatorLabel, 4, 0);
    grid->addWidget(m_separator, 4, 1);
    layout->addLayout(grid);
    m_fixedWidth = checkBox("CheckLunghezzaFissa", "Imposta i campi a lunghezza fissa", this);
    m_longText = checkBox("CheckMemoEstesi", "Esporta campi memo estesi", this);
    m_longText->setChecked(settings.value(QuandorSettings::kLongText) == "Si");
    m_rtf = checkBox("CheckMemoRtf", "Esporta memo RTF in chiaro", this);
    m_tagLabel = new QLabel("Tag (opzionale) per sostituzione ritorno a capo nei memo:", this);
    m_tag = lineEdit("EditTag", settings.value(QuandorSettings::kLongTextTag), this);
    m_noHeader = checkBox("CheckNoIntestazioni", "Non riportare le intestazioni colonne", this);
    m_qualifiedHeader =
        checkBox("CheckIntestazioniQualificate", "Riporta intestazioni colonne con qualif. campi", this);
    for (QWidget* w : std::initializer_list<QWidget*>{m_fixedWidth, m_longText, m_rtf, m_tagLabel, m_tag,
                                                      m_noHeader, m_qualifiedHeader})
        layout->addWidget(w);
    auto* typeBox = new QGroupBox(this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    for (const TypeChoice& choice : kTypes) {
        auto* radio = new QRadioButton(choice.caption, typeBox);
        radio->setObjectName(choice.name);
        typeLayout->addWidget(radio);
        m_types << radio;
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                typeChosen();
        });
    }
    layout->addWidget(typeBox);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = button("ButtonOK", "OK", this);
    QPushButton* cancel = button("ButtonCancel", "Cancel", this);
    QPushButton* open = button("ButtonApriExcel", "Apri Excel", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(open);
    layout->addLayout(buttons);
    // Checking the first radio emits toggled, which runs typeChosen; this comes after every widget
    // exists because typeChosen touches them all.
    m_types.first()->setChecked(true);
    m_rtf->setVisible(m_longText->isChecked());

    connect(m_nameLabel, &QPushButton::clicked, m_name, [this] { m_name->setFocus(); });
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        const auto chosen = m_ui.existingFolder("Selez.Percorso", m_folder->text());
        if (!chosen)
            return;
        QString path = *chosen;
        // The chosen folder gets a trailing backslash, e.g. "C:\Export" becomes "C:\Export\", and
        // is saved at once, whatever the dialog's later outcome.
        if (!path.endsWith('\\'))
            path += '\\';
        m_folder->setText(path);
        m_settings.setValue(QuandorSettings::kExportFolder, path);
    });
    connect(programButton, &QPushButton::clicked, this, [this] {
        if (const auto chosen = m_ui.openFileName("Eseguibile Excel", m_program->text(), "File exe (*.exe)"))
            m_program->setText(*chosen);
    });
    connect(templateButton, &QPushButton::clicked, this, [this] {
        if (const auto chosen = m_ui.openFileName("Excel preimpostato", m_template->text(), QString()))
            m_template->setText(*chosen);
    });
    connect(m_fixedWidth, &QCheckBox::toggled, this, [this](bool on) {
        // Swaps the separator between ";" and "|" only while it still holds the other default, so
        // a separator the user typed stays.
        if (on && m_separator->text() == ";")
            m_separator->setText("|");
        else if (!on && m_separator->text() == "|")
            m_separator->setText(";");
    });
    connect(m_longText, &QCheckBox::toggled, m_rtf, &QCheckBox::setVisible);
    connect(m_noHeader, &QCheckBox::toggled, this, [this](bool on) {
        // Leaving out the header also clears and hides the qualified-header choice.
        if (on)
            m_qualifiedHeader->setChecked(false);
        m_qualifiedHeader->setVisible(!on);
    });
    connect(ok, &QPushButton::clicked, this, [this] { finish(false); });
    connect(open, &QPushButton::clicked, this, [this] {
        // Opening the spreadsheet needs a program path; with a blank one the dialog warns and
        // stays open.
        if (m_program->text().trimmed().isEmpty())
            return m_ui.warning(texts::kExcelProgramMissing);
        finish(true);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ExportType TQIBEspForm::chosenType() const {
    // Maps the checked radio back through kTypes by position; with none checked the answer is
    // Text.
    for (qsizetype i = 0; i < m_types.size(); ++i)
        if (m_types[i]->isChecked())
            return kTypes[i].type;
    return ExportType::Text;
}

void TQIBEspForm::typeChosen() {
    const ExportType type = chosenType();
    const bool text = type == ExportType::Text;
    // The separator, text and header options apply only to the text type, so any other type hides
    // them; the RTF and qualified-header boxes also follow the box they depend on.
    for (QWidget* w : std::initializer_list<QWidget*>{m_separatorLabel, m_separator, m_fixedWidth, m_longText,
                                                      m_tagLabel, m_tag, m_noHeader})
        w->setVisible(text);
    m_rtf->setVisible(text && m_longText->isChecked());
    m_qualifiedHeader->setVisible(text && !m_noHeader->isChecked());
    m_folderButton->setVisible(type != ExportType::Table);
    m_folder->setVisible(type != ExportType::Table);
    m_nameLabel->setText(type == ExportType::Table ? "Nome Tabella" : "Nome del File");
    switch (type) {
    case ExportType::Text:
        m_name->setText(m_startName);
        break;
    case ExportType::Table:
        // The starting name ends in ".CSV", so its suffix is not empty and the table name becomes
        // "EXPORT"; the starting name would be kept only without a suffix.
        m_name->setText(QFileInfo(m_startName).suffix().isEmpty() ? m_startName : QString("EXPORT"));
        break;
    case ExportType::ExcelX:
        // Spreadsheet types rewrite the current name, not the starting one: from Excel X to Excel
        // "CLIENTI.xlsx" becomes "CLIENTI.xls".
        m_name->setText(withExtension(m_name->text(), ".xlsx"));
        break;
    default:
        m_name->setText(withExtension(m_name->text(), ".xls"));
        break;
    }
}

void TQIBEspForm::finish(bool openAfterwards) {
    ExportRequest request;
    request.folder = m_folder->text();
    request.fileName = m_name->text();
    request.type = chosenType();
    // An empty separator field falls back to ";"; otherwise only its first character is taken.
    request.text.separator = m_separator->text().isEmpty() ? QChar(';') : m_separator->text().at(0);
    request.text.fixedWidth = m_fixedWidth->isChecked();
    request.text.wholeLongText = m_longText->isChecked();
    // The RTF and qualified-header flags count only when the box they depend on allows them,
    // matching what the dialog shows.
    request.text.rtfAsPlainText = m_longText->isChecked() && m_rtf->isChecked();
    request.text.lineBreakTag = m_tag->text();
    request.text.noHeader = m_noHeader->isChecked();
    request.text.qualifiedHeader = !m_noHeader->isChecked() && m_qualifiedHeader->isChecked();
    request.openAfterwards = openAfterwards;
    request.spreadsheetProgram = m_program->text();
    // These four options are stored on OK and Apri Excel alike; the folder is stored by its own
    // button.
    m_settings.setValue(QuandorSettings::kLongText, m_longText->isChecked() ? "Si" : "No");
    m_settings.setValue(QuandorSettings::kLongTextTag, m_tag->text());
    m_settings.setValue(QuandorSettings::kSpreadsheetProgram, m_program->text());
    m_settings.setValue(QuandorSettings::kSpreadsheetTemplate, m_template->text());
    // The request is set before accept so that a caller reading request() after the dialog closes
    // finds it.
    m_request = request;
    accept();
}

} // namespace brivalo::query_tool
