/*
 * Builds and drives the export window. The constructor lays out the controls, loads the export
 * rules, reads the company record and only then restores the saved header, because restoring
 * recomposes the file names and those need the company's name stem. request() turns the controls
 * into one ExportRequest, which the file-name composer, the header save, the checks, the export
 * and the mail all read. Database tools go through run(), which commits the environment's
 * transaction before acting and turns a firebird::Error into a log entry and a message. The header
 * is saved before export and mail and once when the window closes.
 */
#include "spesometro_2017/TExpSpesometro2017Form.h"

#include "environment/TTabXForm.h"
#include "forms_common/FormCaption.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/text/HostPath.h"
#include "spesometro_2017/CommunicationFiles.h"
#include "spesometro_2017/DialogParts.h"
#include "spesometro_2017/ExportAction.h"
#include "spesometro_2017/ExportFileNames.h"
#include "spesometro_2017/HeaderSettings.h"
#include "spesometro_2017/MailDispatch.h"
#include "spesometro_2017/MultipleInstanceCheck.h"
#include "spesometro_2017/NaturalPersonCheck.h"
#include "spesometro_2017/QtToolViews.h"
#include "spesometro_2017/SoleProprietorshipCheck.h"
#include "spesometro_2017/TImpoMailSpe2017Form.h"
#include "spesometro_2017/TImpostazioniSpe2017Form.h"
#include "spesometro_2017/TSelDir17Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brivalo::spesometro2017 {
namespace {

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Buttons never become the default, so pressing Enter in an edit does not trigger one of the
// bottom actions.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const char* name, QWidget* parent, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

// The list starts with no row chosen (index -1); selectActivity later picks the saved code, if it
// has one.
QComboBox* activityList(const char* name, const std::vector<ActivityType>& types, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(ActivityTypes::texts(types));
    combo->setCurrentIndex(-1);
    return combo;
}

// A file's path in host form split into its folder (with the separator) and its name.
std::pair<QString, QString> splitHostFile(const QString& path) {
    // For "D:\arc\vantrel.fdb" the last separator is the backslash at 6, giving "D:\arc\" and
    // "vantrel.fdb". Either kind of separator counts. With no separator both searches give -1, so
    // cut is -1, the folder is empty and the whole text is the name.
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return {path.left(cut + 1), path.mid(cut + 1)};
}

// A code that ActivityTypes does not know leaves the list at -1, with nothing chosen.
void selectActivity(QComboBox* combo, const std::vector<ActivityType>& types, const QString& code) {
    combo->setCurrentIndex(ActivityTypes::indexOf(types, code).value_or(-1));
}

} // namespace

TExpSpesometro2017Form::TExpSpesometro2017Form(environment::TTabXForm& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment) {
    setObjectName("TExpSpesometro2017Form");
    setWindowTitle(forms::composeCaption(kDesignCaption, environment));
    resize(809, 656);
    // The window owns its own views. m_views points at them until setToolViews redirects it, and
    // the tools always go through m_views.
    m_ownViews = std::make_unique<QtToolViews>(this);
    m_views = m_ownViews.get();
    // The order matters. The controls must exist before anything is loaded into them, and
    // openCompany must set m_stem before CaricaParametri composes the period-dependent file names.
    buildControls();
    CaricaImpostazioni();
    openCompany();
    CaricaParametri();
}

TExpSpesometro2017Form::~TExpSpesometro2017Form() = default;

// A four-column grid filled row by row; row is advanced after each full row, so inserting a row
// here shifts all rows below it.
void TExpSpesometro2017Form::buildControls() {
    auto* grid = new QGridLayout;
    int row = 0;
    auto* program = label("LabelProgramma", kProgramLabel, this);
    program->setWordWrap(true);
    grid->addWidget(program, row++, 0, 1, 4);

    auto* tipo = new QGroupBox("Tipo:", this);
    tipo->setObjectName("RadioGroupTipo");
    m_radioSpesometro = new QRadioButton("Spesometro", tipo);
    m_radioSpesometro->setObjectName("RadioSpesometro");
    m_radioEsterometro = new QRadioButton("Esterometro", tipo);
    m_radioEsterometro->setObjectName("RadioEsterometro");
    // Spesometro is only the starting value. CaricaParametri sets the saved type afterwards.
    m_radioSpesometro->setChecked(true);
    auto* tipoLayout = new QHBoxLayout(tipo);
    tipoLayout->addWidget(m_radioSpesometro);
    tipoLayout->addWidget(m_radioEsterometro);
    tipoLayout->addStretch(1);
    grid->addWidget(tipo, row++, 0, 1, 4);

    auto* percorso = button("ButtonPercorsoFiles", "Percorso files", this);
    m_percorsoFiles = edit("EditPercorsoFiles", this, true);
    grid->addWidget(percorso, row, 0);
    grid->addWidget(m_percorsoFiles, row++, 1, 1, 3);
    const char* const fileLabels[] = {"LabelNomeFileCFCON", "LabelNomeFileCFCLIFOR", "LabelNomeFileCFFAT",
                                      "LabelNomeFileCFFATRIEP"};
    const char* const fileEdits[] = {"EditNomeFileCFCON", "EditNomeFileCFCLIFOR", "EditNomeFileCFFAT",
                                     "EditNomeFileCFFATRIEP"};
    // The two name arrays and m_nomeFile hold four entries each, indexed by ExportFileSet kind.
    // focusField also relies on this order, so kCount and the order of the kinds must match them.
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind) {
        m_nomeFile[kind] = edit(fileEdits[kind], this);
        grid->addWidget(label(fileLabels[kind], "Nome file " + ExportFileSet::label(kind), this), row, 0);
        grid->addWidget(m_nomeFile[kind], row++, 1, 1, 3);
    }

    m_anno = edit("EditAnno", this);
    // The year field accepts at most four characters.
    m_anno->setMaxLength(4);
    m_periodo = new QComboBox(this);
    m_periodo->setObjectName("ComboPeriodo");
    grid->addWidget(label("LabelAnno", "Anno", this), row, 0);
    grid->addWidget(m_anno, row, 1);
    grid->addWidget(label("LabelPeriodo", "Periodo", this), row, 2);
    grid->addWidget(m_periodo, row++, 3);

    m_cfContribuente = edit("EditCFContribuente", this, true);
    auto* fromCompany = label("LabelDaImpostazioniDitta", "(Da Impostazioni Ditta)", this);
    // Marks the taxpayer fiscal code as coming from the company record. Its edit is read-only and
    // is set only in openCompany.
    fromCompany->setStyleSheet("color: teal");
    grid->addWidget(label("LabelCFContribuente", "C.F. Contribuente", this), row, 0);
    grid->addWidget(m_cfContribuente, row, 1);
    grid->addWidget(fromCompany, row++, 2, 1, 2);
    m_tipoAttivitaContribuente =
        activityList("ComboTipoAttivitaContribuente", ActivityTypes::taxpayer(), this);
    grid->addWidget(
        label("LabelTipoAttivitaContribuente", QString::fromUtf8("Tipo attività contribuente"), this), row,
        0);
    grid->addWidget(m_tipoAttivitaContribuente, row++, 1, 1, 3);

    m_dichiaranteDiverso = new QCheckBox("Dichiarante diverso dal contribuente", this);
    m_dichiaranteDiverso->setObjectName("CheckDichiaranteDiverso");
    grid->addWidget(m_dichiaranteDiverso, row++, 0, 1, 4);
    m_cfDichiarante = edit("EditCFDichiarante", this);
    m_codiceCarica = edit("EditCodiceCarica", this);
    m_cfSocDichiarante = edit("EditCFSocDichiarante", this);
    m_tipoAttivitaDichiarante =
        activityList("ComboTipoAttivitaDichiarante", ActivityTypes::declarant(), this);
    // Each declarant caption and its control go into m_declarantControls so that
    // CheckDichiaranteDiversoClick enables or disables them all together.
    const std::pair<QPushButton*, QWidget*> declarant[] = {
        {labelButton(this, "ButtonCFDichiarante", "C.F. Dichiarante", m_cfDichiarante), m_cfDichiarante},
        {labelButton(this, "ButtonCodiceCarica", "Codice carica dichiarante", m_codiceCarica),
         m_codiceCarica},
        {labelButton(this, "ButtonCFSocDichiarante", QString::fromUtf8("C.F. Società dichiarante"),
                     m_cfSocDichiarante),
         m_cfSocDichiarante},
        {labelButton(this, "ButtonTipoAttivitaDichiarante", QString::fromUtf8("Tipo attività dichiarante"),
                     m_tipoAttivitaDichiarante),
         m_tipoAttivitaDichiarante},
    };
    for (const auto& [caption, box] : declarant) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row++, 1, 1, 3);
        m_declarantControls << caption << box;
    }

    m_cfIncaricato = edit("EditCFIncaricato", this);
    grid->addWidget(label("LabelCFIncaricato", "C.F. Incaricato", this), row, 0);
    grid->addWidget(m_cfIncaricato, row++, 1, 1, 3);
    m_mailDestinazione = edit("EditMailDestinazione", this);
    auto* impoMail = button("ButtonImpoMail", "Impo. mail", this);
    grid->addWidget(label("LabelMailDestinazione", "Mail destinazione", this), row, 0);
    grid->addWidget(m_mailDestinazione, row, 1, 1, 2);
    grid->addWidget(impoMail, row++, 3);

    m_correzioneVantrel = new QCheckBox("Abilita correzione nominativi da agenda Vantrel", this);
    m_correzioneVantrel->setObjectName("CheckCorrezioneVantrel");
    grid->addWidget(m_correzioneVantrel, row++, 0, 1, 4);
    auto* archivio = button("ButtonArchivioVantrel", "Archivio Vantrel", this);
    m_archivioVantrel = edit("EditArchivioVantrel", this, true);
    grid->addWidget(archivio, row, 0);
    grid->addWidget(m_archivioVantrel, row++, 1, 1, 3);
    // Columns 1 and 3 take the extra width, so the edits spanning them grow with the window.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, const char*> bottom[] = {
        {"ButtonCheckDitteIndividuali", "Check ditte individuali"},
        {"ButtonCheckPersoneFisiche", "Check persone fisiche"},
        {"ButtonCheckSoggettiMultipli", "Check soggetti multipli"},
        {"ButtonImpostazioni", "Impostazioni"},
        {"ButtonEsporta", "Esporta"},
        {"ButtonInviaMail", "Invia mail con file allegati"},
        {"ButtonChiudi", "Chiudi"},
    };
    // Buttons are keyed by the object names in the table above; the connect calls below look them
    // up with the same strings.
    std::map<QString, QPushButton*> byName;
    for (const auto& [name, caption] : bottom) {
        byName[name] = button(name, caption, this);
        buttons->addWidget(byName[name]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    using F = TExpSpesometro2017Form;
    // clicked fires only on a user click, not on setChecked. CaricaParametri therefore refills the
    // periods itself after restoring the type.
    connect(m_radioSpesometro, &QRadioButton::clicked, this, &F::RadioGroupTipoClick);
    connect(m_radioEsterometro, &QRadioButton::clicked, this, &F::RadioGroupTipoClick);
    // fillPeriods blocks this signal while it rebuilds the list, so the names are recomposed once
    // rather than after each change.
    connect(m_periodo, &QComboBox::currentIndexChanged, this, &F::ComboPeriodoChange);
    // toggled also fires on a programmatic setChecked, but only when the state actually changes.
    // CaricaParametri therefore calls the handler explicitly as well.
    connect(m_dichiaranteDiverso, &QCheckBox::toggled, this, &F::CheckDichiaranteDiversoClick);
    connect(percorso, &QPushButton::clicked, this, &F::ButtonPercorsoFilesClick);
    connect(archivio, &QPushButton::clicked, this, &F::ButtonArchivioVantrelClick);
    connect(impoMail, &QPushButton::clicked, this, &F::ButtonImpoMailClick);
    connect(byName["ButtonCheckDitteIndividuali"], &QPushButton::clicked, this,
            &F::ButtonCheckDitteIndividualiClick);
    connect(byName["ButtonCheckPersoneFisiche"], &QPushButton::clicked, this,
            &F::ButtonCheckPersoneFisicheClick);
    connect(byName["ButtonCheckSoggettiMultipli"], &QPushButton::clicked, this,
            &F::ButtonCheckSoggettiMultipliClick);
    connect(byName["ButtonImpostazioni"], &QPushButton::clicked, this, &F::ButtonImpostazioniClick);
    connect(byName["ButtonEsporta"], &QPushButton::clicked, this, &F::ButtonEsportaClick);
    connect(byName["ButtonInviaMail"], &QPushButton::clicked, this, &F::ButtonInviaMailClick);
    connect(byName["ButtonChiudi"], &QPushButton::clicked, this, &F::ButtonChiudiClick);
}

void TExpSpesometro2017Form::openCompany() {
    // A company table that cannot be read does not keep the window from opening (the name
    // tools and the mail need no company); "Esporta" says why it cannot go on.
    try {
        // On a read failure m_company keeps its default state, so the stem and the taxpayer code
        // below come from that default record.
        m_company = CompanyRecord::read(m_environment.GetV("DirectoryDiLavoro"));
    } catch (const paradox::ParadoxError& e) {
        m_environment.technicalLog().write("lettura tabella ditte", e.detail());
        m_companyFailure = e.userMessage();
    }
    // The stem is built from the first company name line. CF_CON's name depends only on today's
    // date and the stem, so it is set once here; the other three names also depend on the period.
    m_stem = ExportFileNames::nameStem(m_company.ragSoc1);
    m_nomeFile[ExportFileSet::CfCon]->setText(ExportFileNames::cfCon(QDate::currentDate(), m_stem));
    m_cfContribuente->setText(m_company.cf);
}

void TExpSpesometro2017Form::CaricaImpostazioni() {
    // Called at construction and again after the settings dialog, so tools started later use the
    // rules as stored at that moment.
    m_settings = ExportSettings::fromRules(ExportRulesStore(m_environment).load());
}

ExportMode TExpSpesometro2017Form::mode() const {
    return m_radioEsterometro->isChecked() ? ExportMode::Esterometro : ExportMode::Spesometro;
}

// The period list depends on the type. After the refill no period is chosen (index -1), and the
// period-dependent file names are recomposed with an empty period token.
void TExpSpesometro2017Form::fillPeriods() {
    const QSignalBlocker blocker(m_periodo);
    m_periodo->clear();
    m_periodo->addItems(Periods::texts(mode()));
    m_periodo->setCurrentIndex(-1);
    ComponiNomiFile();
}

void TExpSpesometro2017Form::CaricaParametri() {
    const HeaderSettings s = HeaderSettingsStore(m_environment).load();
    (s.tipoExport == int(ExportMode::Esterometro) ? m_radioEsterometro : m_radioSpesometro)->setChecked(true);
    // Must follow the radio choice so the periods listed are those of the restored type.
    fillPeriods();
    m_percorsoFiles->setText(s.percorsoFiles);
    selectActivity(m_tipoAttivitaContribuente, ActivityTypes::taxpayer(), s.tipoAttivitaContribuente);
    m_dichiaranteDiverso->setChecked(s.dichiaranteDiverso);
    // Needed when the restored value equals the current one, because then toggled does not fire
    // and the declarant controls would keep a stale enabled state.
    CheckDichiaranteDiversoClick();
    m_cfDichiarante->setText(s.cfDichiarante);
    m_codiceCarica->setText(s.codiceCarica);
    m_cfSocDichiarante->setText(s.cfSocDichiarante);
    selectActivity(m_tipoAttivitaDichiarante, ActivityTypes::declarant(), s.tipoAttivitaDichiarante);
    m_cfIncaricato->setText(s.cfIncaricato);
    m_mailDestinazione->setText(s.mailDestinazione);
    m_correzioneVantrel->setChecked(s.correzioneVantrel);
    m_archivioVantrel->setText(s.archivioVantrel);
}

// Reads only the controls, so it reflects exactly what is on screen. periodIndex is -1 while no
// period is chosen; the activity codes come from ActivityTypes::codeAt for the list positions.
ExportRequest TExpSpesometro2017Form::request() const {
    ExportRequest r;
    HeaderSettings& s = r.header;
    s.tipoExport = int(mode());
    s.percorsoFiles = m_percorsoFiles->text();
    s.tipoAttivitaContribuente =
        ActivityTypes::codeAt(ActivityTypes::taxpayer(), m_tipoAttivitaContribuente->currentIndex());
    s.dichiaranteDiverso = m_dichiaranteDiverso->isChecked();
    s.cfDichiarante = m_cfDichiarante->text();
    s.codiceCarica = m_codiceCarica->text();
    s.cfSocDichiarante = m_cfSocDichiarante->text();
    s.tipoAttivitaDichiarante =
        ActivityTypes::codeAt(ActivityTypes::declarant(), m_tipoAttivitaDichiarante->currentIndex());
    s.cfIncaricato = m_cfIncaricato->text();
    s.mailDestinazione = m_mailDestinazione->text();
    s.correzioneVantrel = m_correzioneVantrel->isChecked();
    s.archivioVantrel = m_archivioVantrel->text();
    // The output folder travels twice: in the header, to be saved, and in the file set used by
    // export and mail.
    r.files.folder = s.percorsoFiles;
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind)
        r.files.names[size_t(kind)] = m_nomeFile[kind]->text();
    r.year = m_anno->text();
    r.mode = mode();
    r.periodIndex = m_periodo->currentIndex();
    return r;
}

bool TExpSpesometro2017Form::SalvaParametri() {
    // Only the header part of the request is persisted; year, period and file names are not saved
    // here.
    if (HeaderSettingsStore(m_environment).save(request().header))
        return true;
    m_environment.ui().warning(HeaderSettingsStore::kNotWritten);
    return false;
}

void TExpSpesometro2017Form::ComponiNomiFile() {
    const ExportRequest r = request();
    // With no period chosen, r.period() is empty and the token is an empty string. Today's date
    // enters each name, so the same period gives different names on different days.
    const QString token = r.period() ? r.period()->token : QString();
    const QDate today = QDate::currentDate();
    m_nomeFile[ExportFileSet::CfCliFor]->setText(ExportFileNames::cfCliFor(today, token, m_stem));
    m_nomeFile[ExportFileSet::CfFat]->setText(ExportFileNames::cfFat(today, token, m_stem));
    m_nomeFile[ExportFileSet::CfFatRiep]->setText(ExportFileNames::cfFatRiep(today, token, m_stem));
}

void TExpSpesometro2017Form::RadioGroupTipoClick() {
    fillPeriods();
}

void TExpSpesometro2017Form::ComboPeriodoChange() {
    ComponiNomiFile();
}

// The declarant controls follow the checkbox. Their values are kept even while disabled and are
// still read by request().
void TExpSpesometro2017Form::CheckDichiaranteDiversoClick() {
    for (QWidget* control : m_declarantControls)
        control->setEnabled(m_dichiaranteDiverso->isChecked());
}

// Maps an engine's failing field to its control. A field with no case here leaves box null, and
// nothing gets the focus.
void TExpSpesometro2017Form::focusField(ExportField field) {
    QWidget* box = nullptr;
    switch (field) {
    case ExportField::PercorsoFiles:
        box = m_percorsoFiles;
        break;
    case ExportField::NomeFileCfCon:
        // Indices 0 to 3 stand for the file kinds in ExportFileSet order, the same order
        // buildControls used.
        box = m_nomeFile[0];
        break;
    case ExportField::NomeFileCfCliFor:
        box = m_nomeFile[1];
        break;
    case ExportField::NomeFileCfFat:
        box = m_nomeFile[2];
        break;
    case ExportField::NomeFileCfFatRiep:
        box = m_nomeFile[3];
        break;
    case ExportField::MailDestinazione:
        box = m_mailDestinazione;
        break;
    case ExportField::Anno:
        box = m_anno;
        break;
    case ExportField::Periodo:
        box = m_periodo;
        break;
    case ExportField::TipoAttivitaContribuente:
        box = m_tipoAttivitaContribuente;
        break;
    case ExportField::CFDichiarante:
        box = m_cfDichiarante;
        break;
    case ExportField::CodiceCarica:
        box = m_codiceCarica;
        break;
    case ExportField::TipoAttivitaDichiarante:
        box = m_tipoAttivitaDichiarante;
        break;
    case ExportField::CFIncaricato:
        box = m_cfIncaricato;
        break;
    }
    if (box)
        box->setFocus();
}

// Only firebird::Error is caught; any other exception from the action leaves this method. The
// technical detail goes to the log and the user sees only the user message.
template <typename Action> void TExpSpesometro2017Form::run(Action action) {
    firebird::Transaction& transaction = m_environment.IBTransaction1();
    try {
        transaction.commit(); // a fresh snapshot: the tools see what other windows committed
        action(transaction);
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("spesometro 2017", e.technical());
        m_environment.ui().error(e.userMessage());
    }
}

bool TExpSpesometro2017Form::checkYear() {
    // A failure carries both the message and the field to focus, so the user lands on the input to
    // correct.
    if (const auto failure = request().checkYear()) {
        m_environment.ui().warning(failure->message);
        focusField(failure->field);
        return false;
    }
    return true;
}

bool TExpSpesometro2017Form::checkPeriod() {
    if (const auto failure = request().checkPeriod()) {
        m_environment.ui().warning(failure->message);
        focusField(failure->field);
        return false;
    }
    return true;
}

// Opening the same archive again is avoided: an open agenda on the same path is reused, and any
// other path closes it and opens the new one.
bool TExpSpesometro2017Form::openAgenda() {
    const QString path = m_archivioVantrel->text();
    if (path.trimmed().isEmpty()) {
        m_environment.ui().warning("Impostare un archivio Vantrel");
        return false;
    }
    // The path is kept in host form; nativePath converts it before the file system is asked
    // whether it exists.
    if (!QFileInfo(text::nativePath(path)).isFile()) {
        m_environment.ui().warning(QString::fromUtf8("L'archivio Vantrel impostato è inesistente"));
        return false;
    }
    if (m_agenda.isOpen() && m_agendaPath == path)
        return true;
    // Closed before reopening so the agenda never stays open on a path other than the one now set.
    m_agenda.close();
    const auto [folder, file] = splitHostFile(path);
    if (!m_environment.ApriDatabase(m_agenda.DatabaseVantrel(), folder, file))
        return false;
    // The path is recorded only after a successful open. After a failure the agenda is closed, so
    // the next call tries to open it again.
    m_agendaPath = path;
    return true;
}

void TExpSpesometro2017Form::ButtonPercorsoFilesClick() {
    TSelDir17Form chooser(this, m_percorsoFiles->text(), m_environment.host().hostFolder);
    // A cancelled dialog or an empty choice leaves the shown folder unchanged.
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFolder().isEmpty())
        m_percorsoFiles->setText(chooser.selectedFolder());
}

void TExpSpesometro2017Form::ButtonArchivioVantrelClick() {
    // The dialog starts in the folder of the archive shown, when there is one.
    const QString folder = splitHostFile(m_archivioVantrel->text()).first;
    // The start folder is passed only when it exists; otherwise the file dialog opens in its own
    // default place.
    const bool exists = !folder.isEmpty() && QFileInfo(text::nativePath(folder)).isDir();
    if (const auto chosen = m_environment.ui().openFileName("Selezione archivio", exists ? folder : QString(),
                                                            "Archivi Interbase (*.gdb *.fdb)"))
        m_archivioVantrel->setText(*chosen);
}

void TExpSpesometro2017Form::ButtonImpoMailClick() {
    TImpoMailSpe2017Form dialog(this, m_environment);
    dialog.exec();
}

void TExpSpesometro2017Form::ButtonImpostazioniClick() {
    {
        TImpostazioniSpe2017Form dialog(this, m_environment);
        dialog.exec();
    }
    CaricaImpostazioni(); // whatever the dialog's outcome
}

void TExpSpesometro2017Form::ButtonEsportaClick() {
    // The header is saved even when the export then stops on an unreadable company table.
    SalvaParametri();
    if (!m_companyFailure.isEmpty()) {
        m_environment.ui().error(m_companyFailure);
        return;
    }
    run([&](firebird::Transaction& transaction) {
        ExportAction action(transaction, m_environment.ui(), *m_views);
        // The writer lives only inside this action; Esporta receives it as a plain pointer.
        const std::unique_ptr<CommunicationFilesWriter> writer =
            makeCommunicationFilesWriter(transaction, m_environment.ui());
        const ExportAction::Result result = action.Esporta(request(), m_settings, m_company, writer.get());
        if (result.focus)
            focusField(*result.focus);
    });
}

void TExpSpesometro2017Form::ButtonInviaMailClick() {
    // The mail needs no company record, so it skips the company check and works only from the file
    // set and the recipient.
    SalvaParametri();
    const ExportRequest r = request();
    const MailDispatch::Result result =
        MailDispatch(m_environment, m_environment.ui()).send({r.files, r.header.mailDestinazione});
    if (result.focus)
        focusField(*result.focus);
}

void TExpSpesometro2017Form::ButtonCheckDitteIndividualiClick() {
    // days() is dereferenced below, which relies on both checks having passed first.
    if (!checkYear() || !checkPeriod())
        return;
    run([&](firebird::Transaction& transaction) {
        SoleProprietorshipCheck(transaction, m_settings, m_environment.ui(), *m_views)
            .run(RegistrationSelection(m_settings, *request().days()));
    });
}

void TExpSpesometro2017Form::ButtonCheckPersoneFisicheClick() {
    if (!checkYear())
        return;
    const bool withAgenda = m_correzioneVantrel->isChecked();
    // The agenda is opened between the year and the period checks. When correction is off, the
    // tool gets a null agenda pointer.
    if (withAgenda && !openAgenda())
        return;
    if (!checkPeriod())
        return;
    run([&](firebird::Transaction& transaction) {
        NaturalPersonCheck(transaction, m_environment.ui(), *m_views, &m_environment.technicalLog())
            .run(RegistrationSelection(m_settings, *request().days()), withAgenda ? &m_agenda : nullptr);
    });
}

void TExpSpesometro2017Form::ButtonCheckSoggettiMultipliClick() {
    if (!checkYear() || !checkPeriod())
        return;
    run([&](firebird::Transaction& transaction) {
        MultipleInstanceCheck(transaction, m_environment.ui(), *m_views, &m_environment.technicalLog())
            .run(RegistrationSelection(m_settings, *request().days()));
    });
}

void TExpSpesometro2017Form::ButtonChiudiClick() {
    close();
}

void TExpSpesometro2017Form::closeEvent(QCloseEvent* event) {
    // m_saved makes the save happen at most once, even if a close event arrives again. The close
    // is always accepted, even when the save failed after its warning.
    if (!m_saved)
        SalvaParametri();
    m_saved = true;
    event->accept();
}

} // namespace brivalo::spesometro2017
