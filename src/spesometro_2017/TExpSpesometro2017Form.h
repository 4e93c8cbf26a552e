#pragma once
// The export window of the 2017 invoice-data communication (spesometro and esterometro):
// the header of the communication (type, output folder and file names, year and period,
// taxpayer, declarant, intermediary, mail recipient, agenda archive), kept in the Spe17_
// settings; the name tools; the settings dialogs; "Esporta", which checks the period's
// data and writes the four files; and the mail of the files. The work is the engines';
// the window collects the inputs and shows what comes back. It works on the environment's
// archive transaction, whose snapshot each action starts afresh.

#include "spesometro_2017/AgendaArchive.h"
#include "spesometro_2017/CompanyRecord.h"
#include "spesometro_2017/ExportRequest.h"
#include "spesometro_2017/ExportSettings.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::spesometro2017 {

class ToolViews;

class TExpSpesometro2017Form : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Export spesometro - Ditta:";
    static constexpr const char* kProgramLabel = "Esportazione dei file CSV (CF_CON, CF_CLIFOR, CF_FAT, "
                                                 "CF_FATRIEP) per il programma di invio dei dati "
                                                 "delle fatture";

    explicit TExpSpesometro2017Form(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TExpSpesometro2017Form() override;

    /// The windows the tools show their progress and summaries in (tests pass a recorder).
    void setToolViews(ToolViews& views) { m_views = &views; }

    // The window's operations.
    /// Rebuilds the lists of the export rules.
    void CaricaImpostazioni();
    /// Shows the saved header settings.
    void CaricaParametri();
    /// Saves the header settings; false (after a warning) when they could not be written.
    bool SalvaParametri();
    /// Recomposes the three period-dependent file names (empty while no period is chosen).
    void ComponiNomiFile();
    /// The window's inputs as the engines take them.
    ExportRequest request() const;
    const ExportSettings& settings() const { return m_settings; }
    const CompanyRecord& company() const { return m_company; }

    // Handlers.
    void RadioGroupTipoClick();
    void ComboPeriodoChange();
    void CheckDichiaranteDiversoClick();
    void ButtonPercorsoFilesClick();
    void ButtonArchivioVantrelClick();
    void ButtonImpoMailClick();
    void ButtonImpostazioniClick();
    void ButtonEsportaClick();
    void ButtonInviaMailClick();
    void ButtonCheckDitteIndividualiClick();
    void ButtonCheckPersoneFisicheClick();
    void ButtonCheckSoggettiMultipliClick();
    void ButtonChiudiClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void openCompany();
    ExportMode mode() const;
    void fillPeriods();
    void focusField(ExportField field);
    /// The common start of the name tools: year (and period), each refusal a warning.
    bool checkYear();
    bool checkPeriod();
    /// Opens the agenda archive of the header when its correction is on; false to stop.
    bool openAgenda();
    /// Runs an action on a fresh snapshot of the archive; a database failure becomes its message.
    template <typename Action> void run(Action action);

    environment::TTabXForm& m_environment;
    ExportSettings m_settings;
    CompanyRecord m_company;
    QString m_companyFailure; // why the company table could not be read
    QString m_stem;
    AgendaArchive m_agenda;
    QString m_agendaPath; // the path the agenda archive is open on
    std::unique_ptr<ToolViews> m_ownViews;
    ToolViews* m_views = nullptr;
    bool m_saved = false;

    QRadioButton* m_radioSpesometro = nullptr;
    QRadioButton* m_radioEsterometro = nullptr;
    QLineEdit* m_percorsoFiles = nullptr;
    QLineEdit* m_nomeFile[4] = {};
    QLineEdit* m_anno = nullptr;
    QComboBox* m_periodo = nullptr;
    QLineEdit* m_cfContribuente = nullptr;
    QComboBox* m_tipoAttivitaContribuente = nullptr;
    QCheckBox* m_dichiaranteDiverso = nullptr;
    QList<QWidget*> m_declarantControls;
    QLineEdit* m_cfDichiarante = nullptr;
    QLineEdit* m_codiceCarica = nullptr;
    QLineEdit* m_cfSocDichiarante = nullptr;
    QComboBox* m_tipoAttivitaDichiarante = nullptr;
    QLineEdit* m_cfIncaricato = nullptr;
    QLineEdit* m_mailDestinazione = nullptr;
    QCheckBox* m_correzioneVantrel = nullptr;
    QLineEdit* m_archivioVantrel = nullptr;
};

} // namespace brivalo::spesometro2017
