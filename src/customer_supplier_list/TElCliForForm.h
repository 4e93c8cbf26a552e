#pragma once
// The consolidation window of the customer and supplier list ("Consolidamento elenchi
// clienti fornitori - Ditta:"): the year asked with the input dialog, the limit date of the
// registrations, "Tutto" or "Solo Fornitori", the run ("&Elabora Anno Sel."), the year's
// rows of ELCLIFOR and ELCFTOT in two grids, the log in MemoLog and in
// "Log\Consolidamenti.txt", and the phase and its progress while a run goes on. The work
// is ConsolidamentoElenchi's; the window keeps its own archive transaction (concurrency, no
// wait) for the run and a second one for its grids, which it reloads after each run.

#include "acquisition/AcquisitionLog.h"
#include "customer_supplier_list/ConsolidamentoElenchi.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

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

namespace brivalo::customer_supplier_list {

class YearGrid;

class TElCliForForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Consolidamento elenchi clienti fornitori - Ditta:";

    explicit TElCliForForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TElCliForForm() override;

    ConsolidamentoElenchi& engine() { return *m_engine; }

    void ButtonAnnoClick();
    void ButtonElaboraClick();
    void ButtonChiudiClick();

protected:
    /// The window stays open while a run goes on (it repaints during the run).
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    /// Reopens both grids on the year (ELCFTOT follows ELCLIFOR).
    void reloadGrids();

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<firebird::Transaction> m_gridTransaction;

    QLineEdit* m_editAnno = nullptr;
    forms::TEditData* m_editDataFinoAl = nullptr;
    QRadioButton* m_soloFornitori = nullptr;
    QPlainTextEdit* m_memoLog = nullptr;
    QLabel* m_labelElab = nullptr;
    QProgressBar* m_progressione = nullptr;
    QWidget* m_controls = nullptr;
    std::unique_ptr<YearGrid> m_gridElCliFor;
    std::unique_ptr<YearGrid> m_gridElCfTot;
    bool m_running = false;

    std::unique_ptr<forms::MemoLines> m_memoLines;
    std::unique_ptr<forms::RunProgressDisplay> m_phaseProgress;
    std::unique_ptr<acquisition::AcquisitionLog> m_log;
    std::unique_ptr<ConsolidamentoElenchi> m_engine;
};

} // namespace brivalo::customer_supplier_list
