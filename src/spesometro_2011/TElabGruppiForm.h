#pragma once
// The registration groups window: the year (EditAnno, proposed from AnnoSpesometroDefault),
// the threshold shown, "Elabora tutti" (the automatic groups of every counterpart), the
// groups of one customer or supplier by VAT number with the preview, the payment mode of
// the groups, the force flag, the group browser and the consistency check of SPEINFO, with
// the notices in MemoLog. The work is ElaborazioneGruppi's; the window answers its dialogs
// (TSegnalazCliForm, TAntepRegGruppoForm) and keeps its own archive transaction
// (concurrency, no wait).

#include "spesometro_2011/ElaborazioneGruppi.h"
#include "spesometro_2011/FormParts.h"
#include "spesometro_2011/GroupDialogs.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2011 {

class TElabGruppiForm : public QWidget, private GroupDialogs {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "ElabGruppiForm";
    static constexpr const char* kSpeInfoOutdated =
        "Attenzione: tabella SPEINFO da aggiornare. Entrare in partita doppia nella sezione dello spesometro "
        "per l'aggiornamento";

    explicit TElabGruppiForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TElabGruppiForm() override;

    ElaborazioneGruppi& engine() { return *m_engine; }

    void ButtonElaboraClick();
    void ButtonElabClienteClick();
    void ButtonElabFornitoreClick();
    void ButtonMostraInfoGruppiClick();
    void ButtonVerificaRegolaritaClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool continueAfterAnomaly(const QString& anomaly, const QString& listing) override;
    bool previewGroup(GroupPreview& preview) override;
    void buildControls();
    void run(const QString& mode, const QString& value);

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    QLineEdit* m_editAnno = nullptr;
    QLineEdit* m_editPIvaCliente = nullptr;
    QLineEdit* m_editPIvaFornitore = nullptr;
    QLabel* m_labelSoglia = nullptr;
    QRadioButton* m_frazionato = nullptr;
    QRadioButton* m_corrispettivi = nullptr;
    QCheckBox* m_forzaSoglia = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_labelElab = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_controls = nullptr;
    bool m_running = false;

    std::unique_ptr<forms::MemoLines> m_memoLines;
    std::unique_ptr<forms::RunProgressDisplay> m_panelProgress;
    std::unique_ptr<ElaborazioneGruppi> m_engine;
};

} // namespace brivalo::spesometro_2011
