#pragma once
// The acquisition window: copies the host's journal of a range of dates into the archive,
// then the customers and suppliers it names, with the log of what the lists will lack in
// the memo MemoAnomalie and in "Log\Acquisizioni.txt". The work is AcquisitionEngine's;
// the window collects the dates and check boxes, shows the progress panel during a run and
// keeps its own archive transaction (concurrency, no wait), started when it opens.
//
// The group "Codici IVA" acquires the host's VAT codes (VatCodeAcquisition) and "Import Cli.
// Vantrel" the names of natural persons from the agenda archive (NaturalPersonsIntegration),
// in the same transaction and log.
//
// Opening: the dates of the first and last registration of "PNOTA.DB", the button of the
// acquisition without customer/supplier checks when ABILITAACQNOCLIFOR is "1", the upgrade
// of PNOTA.CAMBIO, and the three acquisition buttons disabled when the host keeps customers
// and suppliers in the archive itself (INIPXFB).

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AcquisitionLog.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::forms {
class MemoLines;
class RunProgressDisplay;
class TEditData;
} // namespace brivalo::forms

namespace brivalo::acquisition {

class TAcquisizForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Acqusizioni - Ditta:";
    /// The company setting holding the agenda archive's path.
    static constexpr const char* kArchivioVantrel = "ArchivioVantrel";

    explicit TAcquisizForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TAcquisizForm() override;

    AcquisitionEngine& engine() { return *m_engine; }

    void ButtonAcquisisciClick();
    void ButtonAcqPrimaNotaClick();
    void ButtonAcqPNotaNoCliForClick();
    void ButtonAcqCliClick();
    void ButtonAcqForClick();
    void ButtonAcqCodIvaClick();
    void ButtonImportCliVantrelClick();
    void ButtonChiudiClick();

protected:
    /// The window stays open while a run goes on (it repaints during the run).
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void openWindow();
    CounterpartOptions options() const;
    /// Runs one action with the buttons disabled; an unexpected failure becomes a message.
    template <typename Action> void run(Action action);

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;

    forms::TEditData* m_editDataIniziale = nullptr;
    forms::TEditData* m_editDataFinale = nullptr;
    QPushButton* m_buttonAcquisisci = nullptr;
    QPushButton* m_buttonAcqPrimaNota = nullptr;
    QPushButton* m_buttonAcqCli = nullptr;
    QPushButton* m_buttonAcqFor = nullptr;
    QPushButton* m_buttonAcqPNotaNoCliFor = nullptr;
    QCheckBox* m_checkEsteri = nullptr;
    QCheckBox* m_checkForza = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_labelTab = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_controls = nullptr;
    bool m_running = false;

    std::unique_ptr<forms::MemoLines> m_memoLines;
    std::unique_ptr<forms::RunProgressDisplay> m_panelProgress;
    std::unique_ptr<AcquisitionLog> m_log;
    std::unique_ptr<AcquisitionEngine> m_engine;
};

} // namespace brivalo::acquisition
